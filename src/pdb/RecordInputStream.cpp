/*
 * Reads a borrowed byte vector through one position: getByte, readBytes and ungetByte move it,
 * rewind resets it, and readChunk never hands out data.
 */
#include "pdb/RecordInputStream.h"

#include <algorithm>
#include <cstring>

namespace rtfqdoc {

int RecordInputStream::getByte() { return position_ < bytes_.size() ? bytes_[position_++] : -1; }

int RecordInputStream::ungetByte(int byte) {
    if (position_ == 0) return -1;
    --position_;
    return byte;
}

unsigned RecordInputStream::readChunk(const std::uint8_t*& data, unsigned& length) {
    data = nullptr;
    length = 0;
    return 0;
}

void RecordInputStream::rewind() { position_ = 0; }

bool RecordInputStream::atEnd() { return position_ >= bytes_.size(); }

unsigned RecordInputStream::readBytes(std::uint8_t* out, unsigned count) {
    // The inner min keeps the subtraction from wrapping; with 10 bytes, position 8 and count 5,
    // two bytes are copied.
    std::size_t n = std::min<std::size_t>(count, bytes_.size() - std::min(position_, bytes_.size()));
    if (n) std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
    return static_cast<unsigned>(n);
}

}  // namespace rtfqdoc
