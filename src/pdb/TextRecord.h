#pragma once
#include <cstdint>

#include "pdb/PalmRecord.h"

namespace rtfqdoc {

// A record of the text area of a PalmDOC database. Its size limit bounds the
// size a decompression of it may reach.
class TextRecord : public PalmRecord {
public:
    TextRecord(std::uint8_t attribute, std::uint32_t uniqueId, std::uint32_t sizeLimit)
        : PalmRecord(attribute, uniqueId), sizeLimit_(sizeLimit) {}

    std::uint32_t sizeLimit() const { return sizeLimit_; }

private:
    std::uint32_t sizeLimit_;
};

// Compresses (compress = 1) or decompresses (compress = 0) the record's bytes
// in place with PalmDOC compression; true on success. An empty record is
// decompressed in either direction and so always fails. Compression fails for
// a record longer than its size limit (it could never be decompressed);
// decompression fails on malformed data or output beyond the size limit. On failure the
// record's bytes are unchanged.
bool compressRecord(TextRecord& record, int compress);

}  // namespace rtfqdoc
