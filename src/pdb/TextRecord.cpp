#include "pdb/TextRecord.h"

#include <vector>

#include "pdb/PalmDocCodec.h"

namespace rtfqdoc {

bool compressRecord(TextRecord& record, int compress) {
    std::vector<std::uint8_t>& bytes = record.bytes();
    std::vector<std::uint8_t> result;
    if (compress == 1 && !bytes.empty()) {
        // A record longer than the limit would compress to data that no
        // reader, this one included, may decompress again.
        if (bytes.size() > record.sizeLimit()) return false;
        result.resize(palmdocCompressBound(bytes.size()));
        result.resize(palmdocCompress(bytes.data(), bytes.size(), result.data()));
    } else {
        result.resize(record.sizeLimit());
        std::ptrdiff_t length = palmdocDecompress(bytes.data(), bytes.size(), result.data(), result.size());
        if (length < 0) return false;
        result.resize(static_cast<std::size_t>(length));
    }
    bytes.swap(result);
    return true;
}

}  // namespace rtfqdoc
