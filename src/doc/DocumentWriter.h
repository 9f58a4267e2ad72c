#pragma once
#include <cstdint>

#include "doc/RichDocFormat.h"
#include "io/OutputStream.h"

namespace rtfqdoc {

// The sink every document flows through. Producers (the RTF importer, the
// rich-document exporter, the plain text export) call these operations in
// this order: BeginDocument, then events, then EndDocument. Every operation
// returns true on success and false to report a failure, which the caller
// passes up; nothing throws. The five stream operations (PutChar to Flush)
// write to the bound stream; every other operation does nothing and succeeds
// unless an implementation overrides it. Distances are in twips, font sizes
// in half-points; text is 8-bit, in code page 1252, and borrowed for the
// call. The writer does not own its stream, which must outlive it.
//
// How failures travel. A producer passes a false result up wherever the
// step it is serving has a result of its own (text, paragraph ends, runs,
// BeginDocument, EndDocument), and may drop it where that step has none (a
// property change, a font or colour table entry, the style sheet, a
// picture): no failure is lost that way. A writer over a file fails only
// when its stream does, and a file stream's failure is sticky: every later
// write fails too and closing the file reports it, so the driver meets the
// failure when it finishes the output. The rich document builder fails only
// once the document outgrows its record limit, a state it keeps and reports
// again from EndDocument. Running out of memory is not a false result: it
// throws std::bad_alloc through every layer to the command line.
class DocumentWriter {
public:
    explicit DocumentWriter(OutputStream* stream) : stream_(stream) {}
    virtual ~DocumentWriter() = default;

    virtual bool PutChar(int c);
    virtual bool Write(const char* data, std::uint32_t length);
    virtual bool WriteString(const char* text);
    // Two PutChar calls, high byte first.
    virtual bool PutWord(std::uint16_t value);
    virtual bool Flush();
    // The four totals of the rich document's header item.
    virtual bool WriteDocumentHeader(std::uint32_t paragraphCount, std::uint32_t runCount,
                                     std::uint32_t textLength, std::uint32_t tableLength) {
        (void)paragraphCount; (void)runCount; (void)textLength; (void)tableLength;
        return true;
    }
    virtual bool BeginDocument() { return true; }
    virtual bool EndDocument() { return true; }
    // Starts (and empties) the font table; fonts are numbered by position
    // from 0 in AddFont order.
    virtual bool BeginFontTable() { return true; }
    virtual bool EndFontTable() { return true; }
    virtual bool AddFont(const char* /*name*/) { return true; }
    // The packed font-name block: NUL-terminated names in font-number order.
    virtual bool WriteFontNames(const char* /*names*/, std::uint16_t /*length*/) { return true; }
    virtual bool SetStyleSheet(const char* /*text*/) { return true; }
    virtual bool SetDocumentInfo(const char* /*text*/) { return true; }
    virtual bool BeginColorTable() { return true; }
    virtual bool EndColorTable() { return true; }
    // The first colour added is colour 1; colour 0 is the default colour.
    virtual bool AddColor(int /*red*/, int /*green*/, int /*blue*/) { return true; }
    // The packed 128-byte colour table of the rich document.
    virtual bool WriteColorTable(const std::uint8_t* /*table*/, std::uint16_t /*length*/) { return true; }
    virtual bool SetBold(bool /*on*/) { return true; }
    virtual bool SetItalic(bool /*on*/) { return true; }
    virtual bool SetUnderline(bool /*on*/) { return true; }
    virtual bool SetStrikeout(bool /*on*/) { return true; }
    virtual bool SetSuperscript(bool /*on*/) { return true; }
    virtual bool SetSubscript(bool /*on*/) { return true; }
    virtual bool SetColor(int /*color*/) { return true; }
    // Highlight number in the RTF numbering, 0 = none.
    virtual bool SetHighlight(int /*highlight*/) { return true; }
    virtual bool SetFontAndSize(int /*font*/, int /*halfPoints*/) { return true; }
    virtual bool SetFontSize(int /*halfPoints*/) { return true; }
    virtual bool SetFont(int /*font*/) { return true; }
    virtual bool EndParagraph() { return true; }
    virtual bool WriteNewline(int /*count*/) { return true; }
    virtual bool ResetParagraphFormat() { return true; }
    virtual bool SetStyle(int /*style*/) { return true; }
    // 0 left, 1 centred, 2 right, 3 justified.
    virtual bool SetAlignment(int /*alignment*/) { return true; }
    virtual bool SetSpaceBefore(std::int16_t /*twips*/) { return true; }
    virtual bool SetSpaceAfter(std::int16_t /*twips*/) { return true; }
    virtual bool SetLeftIndent(std::int16_t /*twips*/) { return true; }
    virtual bool SetRightIndent(std::int16_t /*twips*/) { return true; }
    virtual bool SetFirstLineIndent(std::int16_t /*twips*/) { return true; }
    virtual bool SetPageBreakBefore(bool /*on*/) { return true; }
    virtual bool SetKeepTogether(bool /*on*/) { return true; }
    virtual bool SetKeepWithNext(bool /*on*/) { return true; }
    // 0 automatic; positive: at least; negative: exactly its magnitude.
    virtual bool SetLineSpacing(std::int16_t /*twips*/) { return true; }
    virtual bool SetLineSpacingMultiple(bool /*multiple*/) { return true; }
    virtual bool SetOutlineLevel(int /*level*/) { return true; }
    virtual bool PageBreak() { return true; }
    virtual bool AddBookmark(const char* /*name*/) { return true; }
    // uniqueId is empty when the RTF gives none and null when the caller has none.
    virtual bool AddPicture(const char* /*uniqueId*/, const char* /*data*/, std::uint32_t /*length*/) { return true; }
    virtual bool WriteAttachment(std::uint8_t /*category*/, richdoc::AttachmentKind /*kind*/, const char* /*data*/,
                                 std::uint32_t /*length*/) {
        return true;
    }
    // A run of textLength bytes with the 4-byte run format; the text follows
    // through Write.
    virtual bool BeginRun(const std::uint8_t* /*runFormat*/, std::uint16_t /*textLength*/) { return true; }
    // Starts a paragraph with the 12-byte paragraph format.
    virtual bool SetParagraphFormat(const std::uint8_t* /*paragraphFormat*/) { return true; }

    OutputStream* stream() const { return stream_; }

protected:
    OutputStream* stream_;
};

}  // namespace rtfqdoc
