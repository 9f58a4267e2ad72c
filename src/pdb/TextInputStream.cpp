#include "pdb/TextInputStream.h"

#include "pdb/DocDatabase.h"

namespace rtfqdoc {

int TextInputStream::getByte() { return -1; }

int TextInputStream::ungetByte(int) { return -1; }

unsigned TextInputStream::readChunk(const std::uint8_t*& data, unsigned& length) {
    // An empty record holds no text: handed out, its length of 0 would read
    // as the end and silently cut off the records behind it.
    while (!atEnd()) {
        PalmRecord& text = database_.record(index_ + 1u);
        ++index_;
        if (text.size() == 0) continue;
        data = text.data();
        length = text.size();
        return length;
    }
    length = 0;
    return 0;
}

void TextInputStream::rewind() { index_ = 0; }

bool TextInputStream::atEnd() {
    unsigned count = database_.textRecordCount();
    return count == 0 || index_ >= count;
}

}  // namespace rtfqdoc
