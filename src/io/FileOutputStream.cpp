#include "io/FileOutputStream.h"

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
    close();
    file_ = file;
    // Output then leaves in 64 KiB blocks instead of the usual 4 KiB system
    // calls. stdio ignores the size of a buffer it is not given.
    if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
    if (file_) std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize);
}

bool FileOutputStream::close() {
    if (!file_) return true;
    bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
}

int FileOutputStream::putByte(int byte) {
    if (!file_) return -1;
    int written = std::putc(byte & 0xFF, file_);
    return written == EOF ? -1 : written;
}

int FileOutputStream::writeBytes(const void* data, unsigned count) {
    if (count == 0) return 0;
    if (!file_) return -1;
    return std::fwrite(data, 1, count, file_) == count ? static_cast<int>(count) : -1;
}

int FileOutputStream::writeString(const char* text) {
    return writeBytes(text, static_cast<unsigned>(std::strlen(text)));
}

int FileOutputStream::flush() {
    if (!file_) return -1;
    return std::fflush(file_) == 0 ? 0 : -1;
}

}  // namespace rtfqdoc
