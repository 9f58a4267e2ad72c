#pragma once
#include <cstdint>

#include "pdb/PalmRecord.h"

namespace rtfqdoc {

// A bookmark behind the text area of a PalmDOC database: 16 name bytes and
// the text position it marks, 20 bytes in all. Held as fields; the inherited
// byte vector stays empty.
class BookmarkRecord : public PalmRecord {
public:
    static constexpr unsigned kNameSize = 16;
    static constexpr unsigned kSize = 20;

    BookmarkRecord(std::uint8_t attribute, std::uint32_t uniqueId) : PalmRecord(attribute, uniqueId) {}

    // The 16 name bytes, then the position; false at the first refused byte.
    bool write(OutputStream& stream) override;
    // False when size is below 20, a name byte is 0xFF or missing, or the
    // position is cut short. Bytes beyond the first 20 are not read.
    bool read(InputStream& stream, unsigned size) override;
    // Always 20.
    unsigned size() const override;

    std::uint8_t name[kNameSize] = {};
    std::uint32_t position = 0;
};

}  // namespace rtfqdoc
