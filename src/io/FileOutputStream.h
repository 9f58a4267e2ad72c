#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>

#include "io/OutputStream.h"

namespace rtfqdoc {

// An OutputStream over a buffered stdio file that it owns once attached.
// Created detached; putByte on a detached stream returns -1.
class FileOutputStream : public OutputStream {
public:
    static constexpr std::size_t kBufferSize = 65536;

    FileOutputStream() = default;
    ~FileOutputStream() override;
    FileOutputStream(const FileOutputStream&) = delete;
    FileOutputStream& operator=(const FileOutputStream&) = delete;

    // Opens path for binary writing with truncation ("wb"); false on failure.
    bool open(const char* path);
    // Takes ownership of an already opened file that has not been written to
    // yet, and gives it a buffer of kBufferSize bytes.
    void attach(std::FILE* file);
    // Closes the attached file, if any. Returns false when the final write
    // of buffered bytes failed (a full disk shows up here).
    bool close();
    std::FILE* file() const { return file_; }

    int putByte(int byte) override;
    // Same results as the byte loop, written as one block.
    int writeBytes(const void* data, unsigned count) override;
    int writeString(const char* text) override;
    int flush() override;

private:
    std::FILE* file_ = nullptr;
    // The stdio buffer of the attached file; the destructor closes the file
    // before this goes.
    std::unique_ptr<char[]> buffer_;
};

}  // namespace rtfqdoc
