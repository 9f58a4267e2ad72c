#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

#include "io/InputStream.h"

namespace rtfqdoc {

// An InputStream over a buffered stdio file, read in 64 KiB chunks into a
// buffer owned by the stream. Created closed; reads on a closed stream
// return -1 or 0.
class FileInputStream : public InputStream {
public:
    static constexpr unsigned kChunkSize = 65536;

    FileInputStream();
    ~FileInputStream() override;
    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    // Opens path for binary reading ("rb"); false when it cannot be opened or
    // names a folder (which stdio would open on Linux, only to fail later).
    bool open(const char* path);
    void close();
    // The open file's descriptor, -1 when closed.
    int descriptor() const { return file_ ? fileno(file_) : -1; }

    int getByte() override;
    int ungetByte(int byte) override;
    unsigned readChunk(const std::uint8_t*& data, unsigned& length) override;
    void rewind() override;
    // The stdio end-of-file indicator: true only after a read ran into the end.
    bool atEnd() override;
    // One block read through the stdio buffer.
    unsigned readBytes(std::uint8_t* out, unsigned count) override;

private:
    std::FILE* file_ = nullptr;
    std::unique_ptr<std::uint8_t[]> chunk_;
    // The stdio buffer of the open file; the destructor closes the file
    // before this goes.
    std::unique_ptr<char[]> buffer_;
};

}  // namespace rtfqdoc
