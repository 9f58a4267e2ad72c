#pragma once
#include <cstdint>
#include <vector>

namespace rtfqdoc {

// A byte source. -1 is both the end of input and a read error: a reader
// stops at either. Whoever needs the input whole asks failed() once reading
// is done, so that an input cut short by a read error never passes for a
// shorter one.
class InputStream {
public:
    virtual ~InputStream() = default;

    // The next byte as 0..255, or -1.
    virtual int getByte() = 0;
    // Makes byte the next one read; returns it, or -1 when it cannot be
    // pushed back (a byte of -1 never can).
    virtual int ungetByte(int byte) = 0;
    // The next byte without consuming it, -1 at the end.
    virtual int peekByte();
    // Points data at the next block and sets length to its size; returns the
    // size, 0 when the input is exhausted. The block stays valid until the
    // next call.
    virtual unsigned readChunk(const std::uint8_t*& data, unsigned& length) = 0;
    // The next read starts at the beginning again.
    virtual void rewind() = 0;
    // True once the end has been reached.
    virtual bool atEnd() = 0;
    // Reads up to count bytes into out and returns how many were read; fewer
    // than count only at the end of input. Same bytes and end state as count
    // calls of getByte, which is what the base does.
    virtual unsigned readBytes(std::uint8_t* out, unsigned count);
    // True once a read failed (an error, not the end of the input). The
    // base never fails.
    virtual bool failed() const { return false; }
    // The system's error number for that failure; 0 when none failed or the
    // failure left no number.
    virtual int error() const { return 0; }
};

// Big-endian numbers read with getByte; false when a byte is missing.
bool readWord(InputStream& stream, std::uint16_t& value);
bool readLong(InputStream& stream, std::uint32_t& value);

// Appends up to count bytes from the stream to out in blocks; true when all
// count were there. Memory grows with the bytes actually read, so a count
// taken from a damaged file cannot size an allocation by itself.
bool appendBytes(InputStream& stream, std::vector<std::uint8_t>& out, std::uint64_t count);
// Reads and drops up to count bytes; true when all count were there.
bool skipBytes(InputStream& stream, std::uint64_t count);

}  // namespace rtfqdoc
