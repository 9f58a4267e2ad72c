#include "pdb/TextInputStream.h"

#include "pdb/DocDatabase.h"

namespace rtfqdoc {

int TextInputStream::getByte() { return -1; }

int TextInputStream::ungetByte(int) { return -1; }

unsigned TextInputStream::readChunk(const std::uint8_t*& data, unsigned& length) {
    if (atEnd()) {
        length = 0;
        return 0;
    }
    PalmRecord& text = database_.record(index_ + 1u);
    data = text.data();
    length = text.size();
    ++index_;
    return length;
}

void TextInputStream::rewind() { index_ = 0; }

bool TextInputStream::atEnd() {
    unsigned count = database_.textRecordCount();
    return count == 0 || index_ >= count;
}

}  // namespace rtfqdoc
