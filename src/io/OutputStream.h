#pragma once
#include <cstdint>

namespace rtfqdoc {

// A byte sink. Every operation reports failure as -1 or false and never
// throws; bytes already accepted stay accepted. Composite operations stop at
// the first byte that cannot be written.
class OutputStream {
public:
    virtual ~OutputStream() = default;

    // Writes one byte given as 0..255 and returns it, or -1 when it cannot be
    // written.
    virtual int putByte(int byte) = 0;
    // Writes count bytes. 0 returns 0 without touching the stream; otherwise
    // the count, or -1 at the first byte that fails.
    virtual int writeBytes(const void* data, unsigned count);
    // Writes a NUL-terminated text without its terminator; returns the number
    // of bytes written (0 for an empty text) or -1.
    virtual int writeString(const char* text);
    // Pushes buffered bytes out: 0, or -1 on failure.
    virtual int flush() = 0;
    // Stores the category (the database stream starts new records on it).
    virtual bool setCategory(std::uint8_t category);
    // Big-endian numbers; false at the first failed byte, the rest unwritten.
    virtual bool writeWord(std::uint16_t value);
    virtual bool writeLong(std::uint32_t value);
    // True once a write failed. The base never tells.
    virtual bool failed() const { return false; }
    // The system's error number from the first write that failed; 0 when
    // none did or the failure left no number.
    virtual int error() const { return 0; }

    std::uint8_t category() const { return category_; }

protected:
    std::uint8_t category_ = 0;
};

}  // namespace rtfqdoc
