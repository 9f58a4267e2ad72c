#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

#include "io/InputStream.h"

namespace rtfqdoc {

// An InputStream over a buffered stdio file, read in 64 KiB chunks into a
// buffer owned by the stream. Created closed; reads on a closed stream
// return -1 or 0. A read that fails (an I/O error rather than the end of the
// file) looks like the end to the reader, as for any InputStream; the
// stream remembers it, and every read after it returns the end, so that no
// later bytes are taken for the ones that follow. failed() tells it once
// reading is done: an input cut short by an error must never pass for a
// whole one.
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
    // Reads from a duplicate of an open descriptor (the standard input),
    // from where it stands; closing the stream leaves the descriptor open.
    bool openDescriptor(int descriptor);
    // Closes the file; failed() still tells whether a read failed.
    void close();
    // True once a read of the file opened last has failed (rewind does not
    // forget it).
    bool failed() const override { return error_ != 0; }
    // The system's error number for that failure, 0 when none failed.
    int error() const override { return error_; }
    // The open file's descriptor, -1 when closed.
    int descriptor() const { return file_ ? fileno(file_) : -1; }

    int getByte() override;
    int ungetByte(int byte) override;
    unsigned readChunk(const std::uint8_t*& data, unsigned& length) override;
    void rewind() override;
    // The stdio end-of-file indicator: true only after a read ran into the end
    // (or after a failed read).
    bool atEnd() override;
    // One block read through the stdio buffer.
    unsigned readBytes(std::uint8_t* out, unsigned count) override;

private:
    bool adopt(std::FILE* file);
    // Called when a read came back short: an error, or the end of the file.
    void noteFailure();

    std::FILE* file_ = nullptr;
    int error_ = 0;
    std::unique_ptr<std::uint8_t[]> chunk_;
    // The stdio buffer of the open file; the destructor closes the file
    // before this goes.
    std::unique_ptr<char[]> buffer_;
};

}  // namespace rtfqdoc
