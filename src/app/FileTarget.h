#pragma once
#include <cstdint>
#include <optional>

#include <rtfqdoc/rtfqdoc.h>

#include "app/ExitStatus.h"
#include "io/FileInputStream.h"
#include "io/ReplacingFile.h"

namespace rtfqdoc {

// The command line's output target: a ReplacingFile at a path, opened only
// when the library has something to write. Nothing replaces the path until
// the driver commits the file; dropped without a commit, it leaves the path
// as it was.
class FileTarget : public OutputTarget {
public:
    // input: the descriptor of the input file, so that an output that leads
    // to it is refused; -1 for none.
    explicit FileTarget(const char* path, int input = -1) : path_(path), input_(input) {}

    // The commit will replace only this version of the file (see
    // ReplacingFile::replaceOnly).
    void replaceOnly(const FileVersion& version) { expected_ = version; }
    // Closes input when the output is opened: by then the job has read it
    // whole, and the file it rewrites is not held open while replaced.
    void closeOnOpen(FileInputStream& input) { closeOnOpen_ = &input; }

    OutputStream* open() override;
    // Why open() failed: the output is the input, or the system's reason.
    Result whyNotOpened() override;
    // The new file's dates.
    bool openedDates(std::uint32_t& created, std::uint32_t& modified) override;

    bool opened() const { return opened_; }
    ReplacingFile& file() { return file_; }

    // Puts the written file in the path's place. On failure, outcome says why
    // (another program changed the file meanwhile, or the system's reason)
    // and WriteFailed is returned; Success otherwise.
    ExitStatus commit(ReplacingFile::Durability durability, Result& outcome);

private:
    const char* path_;
    int input_;
    std::optional<FileVersion> expected_;
    FileInputStream* closeOnOpen_ = nullptr;
    ReplacingFile file_;
    Result whyNotOpened_;
    bool opened_ = false;
};

}  // namespace rtfqdoc
