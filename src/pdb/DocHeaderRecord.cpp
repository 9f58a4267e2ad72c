/*
 * Converts record 0 of a text database between its fields and the byte layout of a 16-byte fixed
 * block followed by one 16-bit size per text record. write checks that the count matches the table
 * before emitting anything. read fills the fixed fields, then takes two bytes per table entry
 * until size bytes are consumed.
 */
#include "pdb/DocHeaderRecord.h"

namespace rtfqdoc {

int DocHeaderRecord::append(int) { return -1; }

bool DocHeaderRecord::write(OutputStream& stream) {
    if (recordCount != recordSizes.size()) return false;
    if (!(stream.writeWord(version) && stream.writeWord(reserved) && stream.writeLong(textLength) &&
          stream.writeWord(recordCount) && stream.writeWord(recordSize) && stream.writeLong(position)))
        return false;
    for (std::uint16_t entry : recordSizes)
        if (!stream.writeWord(entry)) return false;
    return true;
}

bool DocHeaderRecord::read(InputStream& stream, unsigned size) {
    if (size < kFixedSize) return false;
    if (!(readWord(stream, version) && readWord(stream, reserved) && readLong(stream, textLength) &&
          readWord(stream, recordCount) && readWord(stream, recordSize) && readLong(stream, position)))
        return false;
    recordSizes.clear();
    // Each entry takes two bytes, so a size of 22 gives three entries.
    for (unsigned consumed = kFixedSize; consumed < size; consumed += 2) {
        std::uint16_t entry = 0;
        if (!readWord(stream, entry)) return false;
        recordSizes.push_back(entry);
    }
    // Any higher version bits read from the stream are dropped here, after parsing.
    version &= 0x0F;
    return true;
}

unsigned DocHeaderRecord::size() const { return kFixedSize + 2 * static_cast<unsigned>(recordSizes.size()); }

void DocHeaderRecord::addRecordSize(std::uint16_t size) { recordSizes.push_back(size); }

}  // namespace rtfqdoc
