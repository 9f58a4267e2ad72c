/*
 * Encodes the packed rich-document items as bytes. Each method writes an item tag through PutChar,
 * then big-endian counts or lengths, then the payload through Write. The steps are chained with
 * &&, so the first write that fails ends the item and returns false, and whatever was already
 * written stays.
 */
#include "doc/TextStreamWriter.h"

#include "doc/RichDocFormat.h"

namespace rtfqdoc {

namespace {
// Writes value as four bytes, most significant first: 0x00010203 gives 00 01 02 03. It goes
// through the writer's own PutChar, so a subclass that overrides PutChar also receives these
// bytes.
bool putLong(DocumentWriter& writer, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        if (!writer.PutChar((value >> shift) & 0xFF)) return false;
    return true;
}
}  // namespace

bool TextStreamWriter::WriteDocumentHeader(std::uint32_t paragraphCount, std::uint32_t runCount,
                                           std::uint32_t textLength, std::uint32_t tableLength) {
    return PutChar(richdoc::MarkItem) && PutChar(richdoc::HeaderItem) && putLong(*this, paragraphCount) && putLong(*this, runCount) &&
           putLong(*this, textLength) && putLong(*this, tableLength);
}

bool TextStreamWriter::WriteFontNames(const char* names, std::uint16_t length) {
    // Splits the 16-bit length into its high byte and then its low byte, so 300 gives 0x01 0x2C.
    const char size[2] = {static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    return PutChar(richdoc::FontNamesItem) && Write(size, 2) && Write(names, length);
}

bool TextStreamWriter::WriteColorTable(const std::uint8_t* table, std::uint16_t length) {
    return PutChar(richdoc::ColorTableItem) && PutChar(length & 0xFF) &&
           Write(reinterpret_cast<const char*>(table), length);
}

bool TextStreamWriter::BeginRun(const std::uint8_t* format, std::uint16_t textLength) {
    const char size[2] = {static_cast<char>(textLength >> 8), static_cast<char>(textLength & 0xFF)};
    // The format is always copied as kRunFormatSize bytes, so format must hold at least that many.
    // The run's text is not written here and follows in later calls.
    return PutChar(richdoc::RunItem) && Write(size, 2) &&
           Write(reinterpret_cast<const char*>(format), richdoc::kRunFormatSize);
}

bool TextStreamWriter::SetParagraphFormat(const std::uint8_t* format) {
    // format must hold at least kParagraphFormatSize bytes, and all of them are copied.
    return PutChar(richdoc::ParagraphItem) &&
           Write(reinterpret_cast<const char*>(format), richdoc::kParagraphFormatSize);
}

}  // namespace rtfqdoc
