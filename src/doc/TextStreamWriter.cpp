#include "doc/TextStreamWriter.h"

namespace rtfqdoc {

namespace {
bool putLong(DocumentWriter& writer, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        if (!writer.PutChar((value >> shift) & 0xFF)) return false;
    return true;
}
}  // namespace

bool TextStreamWriter::WriteDocumentHeader(std::uint32_t paragraphCount, std::uint32_t runCount,
                                           std::uint32_t textLength, std::uint32_t tableLength) {
    return PutChar(2) && PutChar(4) && putLong(*this, paragraphCount) && putLong(*this, runCount) &&
           putLong(*this, textLength) && putLong(*this, tableLength);
}

bool TextStreamWriter::WriteFontNames(const char* names, std::uint16_t length) {
    const char size[2] = {static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    return PutChar(3) && Write(size, 2) && Write(names, length);
}

bool TextStreamWriter::WriteColorTable(const std::uint8_t* table, std::uint16_t length) {
    return PutChar(0x40) && PutChar(length & 0xFF) &&
           Write(reinterpret_cast<const char*>(table), length);
}

bool TextStreamWriter::BeginRun(const std::uint8_t* format, std::uint16_t textLength) {
    const char size[2] = {static_cast<char>(textLength >> 8), static_cast<char>(textLength & 0xFF)};
    return PutChar(1) && Write(size, 2) && Write(reinterpret_cast<const char*>(format), 4);
}

bool TextStreamWriter::SetParagraphFormat(const std::uint8_t* format) {
    return PutChar(5) && Write(reinterpret_cast<const char*>(format), 12);
}

}  // namespace rtfqdoc
