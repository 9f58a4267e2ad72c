#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "io/OutputStream.h"

namespace rtfqdoc {

// An OutputStream over a stdio file that it owns once attached. Bytes
// collect in a buffer of its own and leave in blocks of kBufferSize, so a
// byte written costs a store rather than a locked stdio call; the stdio
// stream itself is left unbuffered. Created detached; writes to a detached
// stream return -1.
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
    // yet.
    void attach(std::FILE* file);
    // Writes what is buffered and closes the attached file, if any. False
    // when that or any earlier write failed (a full disk shows up here).
    bool close();
    // The attached file. Bytes may still wait in this stream's buffer:
    // flush() before using the file directly.
    std::FILE* file() const { return file_; }
    // Bytes accepted since the file was attached, buffered ones included.
    std::uint64_t position() const { return drained_ + used_; }
    // True once a write of the buffer to the file has failed; every later
    // write then fails too.
    bool failed() const override { return failed_; }
    // The system's error number from the first write that failed, 0 when
    // none did (or the failure left no number).
    int error() const override { return error_; }

    int putByte(int byte) override;
    // Same results as the byte loop, written as one block.
    int writeBytes(const void* data, unsigned count) override;
    int writeString(const char* text) override;
    // Writes the buffer to the file and flushes the file: 0, or -1 when a
    // write failed now or before.
    int flush() override;

private:
    bool drain();

    std::FILE* file_ = nullptr;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t used_ = 0;
    std::uint64_t drained_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace rtfqdoc
