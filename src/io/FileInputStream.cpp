/*
 * Reads a file through stdio. open and openDescriptor first close any file held, then hand a FILE
 * to adopt, which turns away folders and gives stdio a 64 KiB full buffer. Every read goes through
 * getByte or readBytes. When a read comes back short, noteFailure records the first error in
 * error_, and from then on every read returns the end.
 */
#include "io/FileInputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace rtfqdoc {

FileInputStream::FileInputStream() : chunk_(new std::uint8_t[kChunkSize]) {}

FileInputStream::~FileInputStream() { close(); }

bool FileInputStream::open(const char* path) {
    close();
    return adopt(std::fopen(path, "rb"));
}

bool FileInputStream::openDescriptor(int descriptor) {
    close();
    // F_DUPFD_CLOEXEC makes a new descriptor, so fclose in close() closes only the copy and the
    // caller's descriptor stays open. When fdopen fails, no FILE owns the copy, so it is closed by
    // hand.
    const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return false;
    std::FILE* file = fdopen(copy, "rb");
    if (!file) ::close(copy);
    return adopt(file);
}

bool FileInputStream::adopt(std::FILE* file) {
    // Cleared on every adoption, even of a null file, so failed() speaks only of the file opened
    // last.
    error_ = 0;
    file_ = file;
    if (!file_) return false;
    struct stat info {};
    const bool looked = fstat(fileno(file_), &info) == 0;
    if (!looked || S_ISDIR(info.st_mode)) {
        // The reason survives the close, for the message that names it.
        const int error = looked ? EISDIR : errno;
        close();
        errno = error;
        return false;
    }
    // Databases are read a record at a time; with the usual 4 KiB buffer
    // that is a system call every 4 KiB. stdio ignores the size of a buffer
    // it is not given.
    if (!buffer_) buffer_ = std::make_unique<char[]>(kChunkSize);
    // Done before any read from the file, which setvbuf requires. buffer_ is kept across files, so
    // later opens reuse it.
    std::setvbuf(file_, buffer_.get(), _IOFBF, kChunkSize);
    return true;
}

void FileInputStream::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void FileInputStream::noteFailure() {
    // Only the first failure is kept. A ferror with errno at 0 is recorded as EIO so that failed()
    // still turns true. A short read at the plain end of the file sets no error.
    if (!error_ && std::ferror(file_)) error_ = errno != 0 ? errno : EIO;
}

int FileInputStream::getByte() {
    if (!file_ || error_) return -1;
    int byte = std::getc(file_);
    if (byte != EOF) return byte;
    noteFailure();
    return -1;
}

int FileInputStream::ungetByte(int byte) {
    if (!file_ || byte < 0) return -1;
    // Masked to a byte, so 0x141 goes back as 0x41. stdio promises only one pushed-back byte, so a
    // second ungetByte in a row may return -1.
    return std::ungetc(byte & 0xFF, file_) == EOF ? -1 : (byte & 0xFF);
}

unsigned FileInputStream::readChunk(const std::uint8_t*& data, unsigned& length) {
    // The qualified call skips virtual dispatch. The bytes stay in chunk_ until the next readChunk
    // overwrites them.
    length = FileInputStream::readBytes(chunk_.get(), kChunkSize);
    data = chunk_.get();
    return length;
}

void FileInputStream::rewind() {
    if (file_) std::rewind(file_);
}

unsigned FileInputStream::readBytes(std::uint8_t* out, unsigned count) {
    if (!file_ || error_ || count == 0) return 0;
    const auto read = static_cast<unsigned>(std::fread(out, 1, count, file_));
    if (read < count) noteFailure();
    return read;
}

bool FileInputStream::atEnd() { return !file_ || error_ || std::feof(file_) != 0; }

}  // namespace rtfqdoc
