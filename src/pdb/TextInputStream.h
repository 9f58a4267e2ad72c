#pragma once
#include <cstdint>

#include "io/InputStream.h"

namespace rtfqdoc {

class DocDatabase;

// Hands out the text-area records of a DocDatabase (borrowed), one whole
// record per readChunk, starting with record 1. Single-byte reading is not
// offered.
class TextInputStream : public InputStream {
public:
    explicit TextInputStream(DocDatabase& database) : database_(database) {}

    // -1: use readChunk.
    int getByte() override;
    int ungetByte(int byte) override;
    // Points data at the next non-empty text-area record's bytes and sets
    // length to its size; 0 once every record has been handed out. Empty
    // records are passed over.
    unsigned readChunk(const std::uint8_t*& data, unsigned& length) override;
    // Back to record 1.
    void rewind() override;
    // True when the database has no text records or all have been handed out.
    bool atEnd() override;

private:
    DocDatabase& database_;
    std::uint16_t index_ = 0;
};

}  // namespace rtfqdoc
