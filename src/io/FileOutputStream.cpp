/*
 * Writes a stdio file through a 64 KiB buffer of its own. putByte and writeBytes fill buffer_, and
 * drain hands it to fwrite when it is full and on flush or close. The first fwrite failure sets
 * failed_ and error_ for good, and every write after it returns -1. drained_ plus used_ count the
 * bytes accepted, not the bytes that reached the file.
 */
#include "io/FileOutputStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rtfqdoc {

FileOutputStream::~FileOutputStream() { close(); }

bool FileOutputStream::open(const char* path) {
    close();
    std::FILE* file = std::fopen(path, "wb");
    if (file) attach(file);
    return file != nullptr;
}

void FileOutputStream::attach(std::FILE* file) {
    // Closing first drains and releases any file held before, so attaching a second file does not
    // leak the first.
    close();
    file_ = file;
    used_ = 0;
    drained_ = 0;
    failed_ = false;
    error_ = 0;
    if (!file_) return;
    if (!buffer_) buffer_ = std::make_unique<std::uint8_t[]>(kBufferSize);
    // This stream buffers; a second copy in stdio would only cost time.
    std::setvbuf(file_, nullptr, _IONBF, 0);
}

bool FileOutputStream::drain() {
    if (failed_) return false;
    if (used_ != 0 && std::fwrite(buffer_.get(), 1, used_, file_) != used_) {
        failed_ = true;
        error_ = errno;
    }
    // Counted as drained even when fwrite failed, so position() keeps counting accepted bytes.
    drained_ += used_;
    used_ = 0;
    return !failed_;
}

bool FileOutputStream::close() {
    if (!file_) return true;
    bool ok = drain();
    if (std::fclose(file_) != 0) {
        // The fclose error number is kept only when no write failed before, so error() reports the
        // first failure.
        if (ok) error_ = errno;
        ok = false;
    }
    file_ = nullptr;
    return ok;
}

int FileOutputStream::putByte(int byte) {
    if (!file_ || failed_) return -1;
    // The buffer drains only when it is full and another byte arrives, so a write that exactly
    // fills it leaves it full until the next byte.
    if (used_ == kBufferSize && !drain()) return -1;
    buffer_[used_++] = static_cast<std::uint8_t>(byte & 0xFF);
    return byte & 0xFF;
}

int FileOutputStream::writeBytes(const void* data, unsigned count) {
    if (count == 0) return 0;
    if (!file_ || failed_) return -1;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (unsigned left = count; left > 0;) {
        if (used_ == kBufferSize && !drain()) return -1;
        // Example: 100 bytes with 65500 already used copies 36, drains on the next pass, then
        // copies the other 64.
        const std::size_t block = std::min<std::size_t>(left, kBufferSize - used_);
        std::memcpy(buffer_.get() + used_, bytes, block);
        used_ += block;
        bytes += block;
        left -= static_cast<unsigned>(block);
    }
    return static_cast<int>(count);
}

int FileOutputStream::writeString(const char* text) {
    return writeBytes(text, static_cast<unsigned>(std::strlen(text)));
}

int FileOutputStream::flush() {
    if (!file_) return -1;
    const bool ok = drain();
    // fflush is still called after a failed drain, but the result is -1 either way.
    return std::fflush(file_) == 0 && ok ? 0 : -1;
}

}  // namespace rtfqdoc
