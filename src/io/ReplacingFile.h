#pragma once
#include <string>

#include "io/FileOutputStream.h"

namespace rtfqdoc {

// Writes a file so that the path only ever holds the old file or the whole
// new one: output goes to a temporary file in the same folder, which commit()
// renames over the path. Until then the path is untouched; a writer that is
// destroyed without a successful commit removes its temporary file, and so
// does a process ended by SIGINT, SIGTERM or SIGHUP while it exists (the
// signal's handler removes it, then the process dies of the signal as it
// would have).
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
// One writer at a time per process is covered by the signal clean-up.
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

    // Prepares writing to path. False, creating nothing, when the path names
    // a folder, an existing file we may not write, lies in a folder where no
    // file can be created, or leads to the same file as the open descriptor
    // input (the file being read, which must never be replaced by its own
    // conversion; -1 for none). Opening a FIFO waits for its reader.
    bool open(const char* path, int input = -1);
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

    FileOutputStream stream_;
    std::string target_;
    std::string temporary_;
    bool inPlace_ = false;
    bool replacesExisting_ = false;
};

}  // namespace rtfqdoc
