/*
 * Keeps one record's bytes in a growing vector and moves them to and from streams: write sends
 * them out in blocks, read appends from an input stream, and the accessors all expose that same
 * vector.
 */
#include "pdb/PalmRecord.h"

#include <algorithm>

namespace rtfqdoc {

int PalmRecord::append(int byte) {
    bytes_.push_back(static_cast<std::uint8_t>(byte));
    return byte;
}

bool PalmRecord::write(OutputStream& stream) {
    // Blocks keep writeBytes' int result well away from overflow.
    constexpr std::size_t kBlockSize = 65536;
    for (std::size_t done = 0; done < bytes_.size();) {
        // At most 65536 bytes per call, so the cast to unsigned cannot truncate; 150000 bytes go
        // out as 65536, 65536 and 18928.
        auto block = static_cast<unsigned>(std::min(kBlockSize, bytes_.size() - done));
        if (stream.writeBytes(bytes_.data() + done, block) == -1) return false;
        done += block;
    }
    return true;
}

bool PalmRecord::read(InputStream& stream, unsigned count) {
    // Running out of input only counts as success when everything up to the end was asked for.
    return appendBytes(stream, bytes_, count) || count == kReadToEnd;
}

unsigned PalmRecord::size() const { return static_cast<unsigned>(bytes_.size()); }

std::uint8_t PalmRecord::byteAt(unsigned index) const { return index < bytes_.size() ? bytes_[index] : 0; }

std::vector<std::uint8_t>& PalmRecord::bytes() { return bytes_; }

const std::uint8_t* PalmRecord::data() const { return bytes_.data(); }

}  // namespace rtfqdoc
