#pragma once
#include <string>

#include "io/FileOutputStream.h"

namespace rtfqdoc {

// Writes a file so that the path only ever holds the old file or the whole
// new one: output goes to a temporary file in the same folder, which commit()
// renames over the path. Until then the path is untouched; a writer that is
// destroyed without a successful commit removes its temporary file.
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

    // Creates the temporary file for path. False, creating nothing, when the
    // path names a folder, an existing file we may not write, or lies in a
    // folder where no file can be created.
    bool open(const char* path);
    FileOutputStream& stream() { return stream_; }
    // Flushes, syncs (when Synced) and closes the temporary file, gives it
    // the permission bits of the file it replaces (or those a new file would
    // get), and renames it over the path. False, removing the temporary
    // file, on any failure, a write that failed before the commit included.
    bool commit(Durability durability = Durability::Synced);
    // Removes the temporary file now.
    void discard();

private:
    FileOutputStream stream_;
    std::string target_;
    std::string temporary_;
};

}  // namespace rtfqdoc
