#include "pdb/TextRecord.h"

#include <array>
#include <vector>

#include "pdb/DocHeaderRecord.h"
#include "pdb/PalmDocCodec.h"

namespace rtfqdoc {

bool compressRecord(TextRecord& record, int compress) {
    std::vector<std::uint8_t>& bytes = record.bytes();
    const bool compressing = compress == 1 && !bytes.empty();
    // A record longer than the limit would compress to data that no reader,
    // this one included, may decompress again.
    if (compressing && bytes.size() > record.sizeLimit()) return false;
    const std::size_t capacity = compressing ? palmdocCompressBound(bytes.size()) : record.sizeLimit();

    // Records of the standard size are worked on the stack and copied back into the
    // record's own storage: no allocation per record, and no record keeps a
    // work area twice its size.
    std::array<std::uint8_t, palmdocCompressBound(DocHeaderRecord::kRecordSize)> local;
    std::vector<std::uint8_t> large;
    std::uint8_t* work = local.data();
    if (capacity > local.size()) {
        large.resize(capacity);
        work = large.data();
    }
    std::size_t length;
    if (compressing) {
        length = palmdocCompress(bytes.data(), bytes.size(), work);
    } else {
        const std::ptrdiff_t result = palmdocDecompress(bytes.data(), bytes.size(), work, capacity);
        if (result < 0) return false;
        length = static_cast<std::size_t>(result);
    }
    bytes.assign(work, work + length);
    return true;
}

}  // namespace rtfqdoc
