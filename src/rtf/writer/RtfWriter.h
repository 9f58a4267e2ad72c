#pragma once
#include <cstdint>
#include <string>

#include "doc/TextStreamWriter.h"
#include "rtf/writer/StandardRtfEmitter.h"

namespace rtfqdoc {

// The DocumentWriter that writes RTF text to its stream. It keeps no memory
// of the character or paragraph state: every run repeats its whole
// character format and every paragraph its whole paragraph format. Every
// keyword and group piece comes from the emitter and goes out unescaped
// through WriteRaw; only document text passes PutChar's escaping. Nothing is
// buffered. Every operation reports a stream failure as false and leaves
// what it had already written; multi-step operations stop at the first
// failed step. One writer serves one document: BeginDocument, operations,
// EndDocument.
class RtfWriter : public TextStreamWriter {
public:
    // stream is not owned and must outlive the writer. With escape set,
    // PutChar escapes characters; with it clear, text is written unchanged.
    RtfWriter(OutputStream* stream, bool escape);
    ~RtfWriter() override;
    RtfWriter(const RtfWriter&) = delete;
    RtfWriter& operator=(const RtfWriter&) = delete;

    // One character (low 8 bits), escaped when the escape flag is set:
    // backslash and braces get a backslash before them; tab, curly quotes,
    // bullet and dashes become \tab \lquote \rquote \ldblquote \rdblquote
    // \bullet \endash \emdash followed by a space; other bytes above 0x7F
    // become \'xx (lowercase hex, no space); everything else, control
    // characters and line breaks included, passes unchanged.
    bool PutChar(int c) override;
    // The same bytes as PutChar of each byte in order; false at the first
    // failure, true otherwise (also for length 0).
    bool Write(const char* data, std::uint32_t length) override;
    bool WriteString(const char* text) override;
    // Writes "{\rtf1"; the totals are not used.
    bool WriteDocumentHeader(std::uint32_t paragraphCount, std::uint32_t runCount,
                             std::uint32_t textLength, std::uint32_t tableLength) override;
    // The prolog "{\rtf1\ansi \ansicpg1252 " (\mac for character set 1); no
    // font table, colour table or default font.
    bool BeginDocument() override;
    // " }", then Flush; true when both succeed.
    bool EndDocument() override;
    bool BeginFontTable() override;
    bool EndFontTable() override;
    // From the first AddFont on, every run names its font.
    bool AddFont(const char* name) override;
    // Nothing: the font table comes through AddFont.
    bool WriteFontNames(const char* names, std::uint16_t length) override;
    // Both write the text unchanged when it is one whole RTF group, and
    // nothing (true) otherwise: copied, a text with a brace too many or too
    // few would unbalance the whole document.
    bool SetStyleSheet(const char* rtfText) override;
    bool SetDocumentInfo(const char* rtfText) override;
    bool BeginColorTable() override;
    bool EndColorTable() override;
    bool AddColor(int red, int green, int blue) override;
    // The rich document's 32 colours as an RTF colour table: 0 automatic,
    // 1-7 highlights 1-7, 8 white, 9-16 highlights 8-15, 17-31 text colours
    // 1-15. Entries 0 and 16 are not read and length is not used, so table
    // must hold 128 bytes. False when a colour entry fails; the results of
    // the opening and closing pieces are ignored.
    bool WriteColorTable(const std::uint8_t* table, std::uint16_t length) override;
    bool SetBold(bool on) override;
    bool SetItalic(bool on) override;
    bool SetUnderline(bool on) override;
    bool SetStrikeout(bool on) override;
    bool SetSuperscript(bool on) override;
    bool SetSubscript(bool on) override;
    bool SetColor(int index) override;
    bool SetHighlight(int number) override;
    bool SetFontAndSize(int font, int halfPoints) override;
    bool SetFontSize(int halfPoints) override;
    bool SetFont(int position) override;
    bool EndParagraph() override;
    // A line feed, unescaped.
    bool WriteNewline(int) override;
    bool ResetParagraphFormat() override;
    // Style 0 writes nothing.
    bool SetStyle(int styleNumber) override;
    bool SetAlignment(int alignment) override;
    bool SetSpaceBefore(std::int16_t twips) override;
    bool SetSpaceAfter(std::int16_t twips) override;
    bool SetLeftIndent(std::int16_t twips) override;
    bool SetRightIndent(std::int16_t twips) override;
    bool SetFirstLineIndent(std::int16_t twips) override;
    // These three write their word when on and nothing when off.
    bool SetPageBreakBefore(bool on) override;
    bool SetKeepTogether(bool on) override;
    bool SetKeepWithNext(bool on) override;
    bool SetLineSpacing(std::int16_t twips) override;
    bool SetLineSpacingMultiple(bool on) override;
    // The level is written as the RTF \outlinelevel value itself.
    bool SetOutlineLevel(int level) override;
    bool PageBreak() override;
    // "{\*\bkmkstart name}{\*\bkmkend name}", the name escaped (a backslash
    // and the braces with a backslash, control characters and bytes above
    // 0x7F as \'xx). A name longer than 255 bytes is refused with false and
    // nothing written.
    bool AddBookmark(const char* name) override;
    // Writes data unchanged when it is one whole RTF group, nothing (true)
    // otherwise, as the style sheet; the identifier is not used.
    bool AddPicture(const char* uniqueId, const char* data, std::uint32_t length) override;
    // Nothing: attachments have no place in RTF.
    bool WriteAttachment(std::uint8_t category, richdoc::AttachmentKind kind, const char* data, std::uint32_t length) override;
    // The 4-byte run format as words: \fN (once fonts were added), \b \ul
    // \i \strike, \nosupersub or \super or \sub, \fsN, \cfN (text colour c
    // as c + 16, 0 for none), \highlightN. The text length is not used.
    bool BeginRun(const std::uint8_t* format, std::uint16_t textLength) override;
    // The 12-byte paragraph format as words: \pard, \sN (style other than
    // 0), alignment, \fi \li \ri, \sb \sa, \pagebb \keep \keepn when set,
    // \outlinelevel when byte 8 holds a level, \sl and \slmult when byte 7
    // gives a line spacing.
    bool SetParagraphFormat(const std::uint8_t* format) override;

    // A zero-terminated text to the stream unescaped; false when the stream
    // reports failure.
    virtual bool WriteRaw(const char* text);
    // length bytes to the stream unescaped; false when the stream reports
    // failure.
    virtual bool WriteRawBytes(const char* data, std::uint32_t length);

    // Where the writer takes its keywords and group pieces.
    RtfEmitter& emitter() { return *emitter_; }

private:
    bool fontsWritten_ = false;
    // Where a bookmark is composed, kept for the next one.
    std::string scratch_;
    RtfEmitter* emitter_;
    bool escape_;
    StandardRtfEmitter ownEmitter_;
};

}  // namespace rtfqdoc
