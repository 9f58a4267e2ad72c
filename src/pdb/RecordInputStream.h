#pragma once
#include <cstdint>
#include <vector>

#include "io/InputStream.h"

namespace rtfqdoc {

// Reads the bytes of one record (borrowed; they must outlive the stream),
// for parsing record 0 and bookmark records.
class RecordInputStream : public InputStream {
public:
    explicit RecordInputStream(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    // The byte at the position, advancing it; -1 at the end.
    int getByte() override;
    // Steps back one byte and returns byte (which is not stored); -1 at the
    // start.
    int ungetByte(int byte) override;
    // Always 0: the record is read byte by byte.
    unsigned readChunk(const std::uint8_t*& data, unsigned& length) override;
    void rewind() override;
    // True once the position has reached the record's size.
    bool atEnd() override;
    unsigned readBytes(std::uint8_t* out, unsigned count) override;

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t position_ = 0;
};

}  // namespace rtfqdoc
