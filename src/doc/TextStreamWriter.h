#pragma once
#include "doc/DocumentWriter.h"

namespace rtfqdoc {

// The concrete base of every writer: a DocumentWriter bound to a stream, with
// a character set and code page for the RTF prolog, and encoders for the
// packed rich-document items. The encoders write through the object's own
// PutChar and Write, so a subclass that redirects those (to collect text)
// must supply its own versions of the encoders it uses.
class TextStreamWriter : public DocumentWriter {
public:
    explicit TextStreamWriter(OutputStream* stream) : DocumentWriter(stream) {}

    // MarkItem and HeaderItem: 02 04, then the four totals big-endian.
    bool WriteDocumentHeader(std::uint32_t paragraphCount, std::uint32_t runCount,
                             std::uint32_t textLength, std::uint32_t tableLength) override;
    // FontNamesItem: 03, the length big-endian, the names.
    bool WriteFontNames(const char* names, std::uint16_t length) override;
    // ColorTableItem: 40, the length's low byte, the table.
    bool WriteColorTable(const std::uint8_t* table, std::uint16_t length) override;
    // Head of a RunItem: 01, textLength big-endian, the 4 format bytes.
    bool BeginRun(const std::uint8_t* format, std::uint16_t textLength) override;
    // ParagraphItem: 05, the 12 format bytes.
    bool SetParagraphFormat(const std::uint8_t* format) override;

    int characterSet = 0;  // 0 ANSI, 1 Macintosh
    int codePage = 1252;
};

}  // namespace rtfqdoc
