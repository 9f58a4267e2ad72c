/*
 * Moves a bookmark between its fields and a record stream, name before position; read checks the
 * stated size first, so a short record consumes no bytes.
 */
#include "pdb/BookmarkRecord.h"

namespace rtfqdoc {

bool BookmarkRecord::write(OutputStream& stream) {
    return stream.writeBytes(name, kNameSize) != -1 && stream.writeLong(position);
}

bool BookmarkRecord::read(InputStream& stream, unsigned size) {
    if (size < kSize) return false;
    for (std::uint8_t& byte : name) {
        int value = stream.getByte();
        // A refused byte ends the read with the earlier name bytes already overwritten.
        if (value == -1 || value == 0xFF) return false;
        byte = static_cast<std::uint8_t>(value);
    }
    return readLong(stream, position);
}

unsigned BookmarkRecord::size() const { return kSize; }

}  // namespace rtfqdoc
