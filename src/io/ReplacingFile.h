#pragma once
#include <cstdint>
#include <string>

#include "io/FileOutputStream.h"

namespace rtfqdoc {

// One state of one file: which file it is and how it looked. Two versions
// differ when the file was replaced (another file now at its path) or
// written to (its size or modification time moved).
struct FileVersion {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// The version of the file open at descriptor; false when its status cannot
// be read.
bool readFileVersion(int descriptor, FileVersion& version);

// Writes a file so that the path only ever holds the old file or the whole
// new one: output goes to a temporary file in the same folder, which commit()
// renames over the path. Until then the path is untouched; a writer that is
// destroyed without a successful commit removes its temporary file, and so
// does a process ended by SIGINT, SIGTERM or SIGHUP while it exists (the
// signal's handler removes it, then the process dies of the signal as it
// would have).
//
// The folder is opened once and the temporary file is made and renamed
// relative to it, so any path the system accepts can be written, however
// close its length is to the system's limit.
//
// Only regular files and new paths are replaced. A path that leads to
// anything else (a pipe, a FIFO, a device), or to a file through a
// descriptor link such as /dev/stdout or /dev/fd/N, is written in place: a
// rename would put a regular file where the device or the link was, and a
// shell's redirection would never see the output. A link to one of this
// process's own descriptors is written through that descriptor, as a
// program writes its standard output. What is written in place cannot be
// taken back.
//
// Symbolic links are followed as the kernel follows them for a shell's
// redirection: where it protects links in sticky, world-writable folders
// (Linux's fs.protected_symlinks), a link there is followed only when its
// owner is the user running the program or the folder's owner.
//
// One writer at a time per process is covered by the signal clean-up. The
// clean-up counts on the signals reaching the writing thread: a program
// that starts other threads (worker pools among them) starts them with
// SIGINT, SIGTERM and SIGHUP held off, so that they keep them held.
class ReplacingFile {
public:
    // Whether commit waits for the new file's bytes to reach the disk before
    // the rename. Without it a power cut soon after the commit may leave an
    // empty file at the path; any other failure still leaves the old file
    // or the whole new one.
    enum class Durability { Synced, Unsynced };

    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Prepares writing to path. False, creating nothing, when the path is
    // empty, names a folder, an existing file we may not write, a link the
    // kernel would not follow there, lies in a folder where no file can be
    // created, or leads to the same file as the open descriptor input (the
    // file being read, which must never be replaced by its own conversion;
    // -1 for none). errno then says why, where the system said it. Opening
    // a FIFO waits for its reader.
    bool open(const char* path, int input = -1);
    // Makes the commit replace only this version of the file: the file a
    // rewrite in place read. When another writer has replaced or changed it
    // since, the commit fails and leaves that writer's file at the path. The
    // look at what is replaced and the replacement are one step (the two
    // files swap places, and swap back when the wrong one came out), so no
    // writer can slip in between; only on a file system that cannot swap
    // two files are they two steps, a moment apart.
    void replaceOnly(const FileVersion& expected);
    // True when a commit failed because the file was not the expected one.
    bool changedMeanwhile() const { return changedMeanwhile_; }
    FileOutputStream& stream() { return stream_; }
    // True when the output goes straight to the path (see above).
    bool writesInPlace() const { return inPlace_; }
    // True when a commit would replace a file that existed at open; without
    // a commit that file stays as it was.
    bool replacesExistingFile() const { return replacesExisting_; }
    // Flushes, syncs (when Synced) and closes the temporary file, gives it
    // the owner, group, permission bits and extended attributes of the file
    // it replaces (owner and group as far as we may; a new file gets the
    // bits a new file would get), and renames it over the path. False,
    // removing the temporary file, on any failure, a write that failed
    // before the commit included. Written in place: flushes and closes.
    bool commit(Durability durability = Durability::Synced);
    // Removes the temporary file now (closes an output written in place).
    void discard();

private:
    bool openInPlace(const char* path, bool appending);
    bool attachInPlace(int fd, bool appending);
    bool openTemporary();
    bool replaceIfExpected();
    void closeFolder();

    FileOutputStream stream_;
    // The target's folder, open, and the target's and temporary file's
    // names in it.
    int folder_ = -1;
    std::string name_;
    std::string temporary_;
    FileVersion temporaryFile_;
    FileVersion expected_;
    bool replaceOnlyExpected_ = false;
    bool changedMeanwhile_ = false;
    bool inPlace_ = false;
    bool replacesExisting_ = false;
};

}  // namespace rtfqdoc
