#include "io/FileOutputStream.h"

#include <cstring>

namespace rtfqdoc {

FileOutputStream::~FileOutputStream() { close(); }

bool FileOutputStream::open(const char* path) {
    close();
    file_ = std::fopen(path, "wb");
    return file_ != nullptr;
}

void FileOutputStream::attach(std::FILE* file) {
    close();
    file_ = file;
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
