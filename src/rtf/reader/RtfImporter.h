#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "doc/DocumentWriter.h"
#include "rtf/reader/RtfReader.h"

namespace rtfqdoc {

// The RtfReader that hands a parsed RTF document to a DocumentWriter. Fonts
// are renumbered: the writer learns the font table's fonts by position, in
// table order except that font number 0 comes first, and every font change
// as a position (0 for a number the table does not have). The style sheet
// and pictures reach the writer only when asked for; \*\do drawing objects
// are read as ordinary text; bookmarks are dropped.
//
// The "}" that closes the outermost group (the document's) restores the
// properties of its "{" and announces the paragraph changes; the last
// paragraph, which RTF writers often leave without \par, still belongs to the
// document and keeps its format. Those changes reach the writer only when
// more follows: a group, a paragraph end, a page break or another paragraph
// change. At the end of the input they are dropped.
class RtfImporter : public RtfReader {
public:
    // Neither source nor writer is owned; both must outlive the importer.
    RtfImporter(PushbackReader* source, DocumentWriter* writer, bool keepStyleSheet, bool keepPictures);

    // BeginDocument, the parse, EndDocument. False when BeginDocument fails
    // (nothing is read), when the parse fails (EndDocument is not called;
    // errorCode() says why) or when EndDocument fails.
    bool Read() override;

    bool Text(const char* text, std::int32_t length) override;
    void Bold(bool on) override { writer_->SetBold(on); }
    void Underline(bool on) override { writer_->SetUnderline(on); }
    void Italic(bool on) override { writer_->SetItalic(on); }
    void Strike(bool on) override { writer_->SetStrikeout(on); }
    void Superscript(bool on) override { writer_->SetSuperscript(on); }
    void Subscript(bool on) override { writer_->SetSubscript(on); }
    void TextColor(std::int32_t index) override { writer_->SetColor(index); }
    void Highlight(std::int32_t index) override { writer_->SetHighlight(index); }
    void FontSize(std::int32_t halfPoints) override { writer_->SetFontSize(halfPoints); }
    void Font(std::int32_t number) override;
    bool Paragraph() override;
    void Style(std::int32_t number) override;
    void Alignment(std::int32_t code) override;
    void LeftIndent(std::int32_t twips) override;
    void RightIndent(std::int32_t twips) override;
    void FirstLineIndent(std::int32_t twips) override;
    void PageBreakBefore(bool on) override;
    void KeepTogether(bool on) override;
    void KeepWithNext(bool on) override;
    void LineSpacing(std::int32_t value) override;
    void LineSpacingMultiple(std::int32_t value) override;
    void Picture(const char* identifier, const char* data, std::int32_t length) override;
    void ColorTableEntry(std::int32_t red, std::int32_t green, std::int32_t blue) override {
        writer_->AddColor(red, green, blue);
    }
    void SpaceBefore(std::int32_t twips) override;
    void SpaceAfter(std::int32_t twips) override;
    void OutlineLevel(std::int32_t level) override;
    void PageBreak() override;
    void SectionPageBreak() override;
    void DefaultFont(std::int32_t number) override { defaultFont_ = number; }
    // A new table replaces the fonts of an earlier one (a file holding two
    // documents has two tables, which may give one number two names).
    void FontTableBegin() override;
    void FontTableEnd() override;
    void FontTableEntry(std::int32_t number, const char* name) override;
    void ColorTableBegin() override { writer_->BeginColorTable(); }
    void ColorTableEnd() override { writer_->EndColorTable(); }
    void StyleSheet(const char* text) override;
    void Info(const char* text) override { writer_->SetDocumentInfo(text); }
    // Reads the drawing object's content as ordinary text.
    int DrawingObject() override;
    int GroupOpened() override;

private:
    using ParagraphSetter = void (*)(DocumentWriter&, std::int32_t);
    struct ParagraphChange {
        ParagraphSetter apply;
        std::int32_t value;
    };

    void changeParagraph(ParagraphSetter apply, std::int32_t value);
    void releaseParagraphChanges();

    DocumentWriter* writer_;
    bool keepStyleSheet_;
    bool keepPictures_;
    std::int32_t defaultFont_ = 0;
    // The font list is the names of font number 0, most recent first, then
    // the other names in table order. While a table is read its names are
    // kept one after another, each followed by a zero byte, and found by
    // offset; once it is handed on, only each number's first position is
    // kept, sorted by number. Everything is kept in blocks (deques), never
    // moved to grow: a flood of font entries costs a few bytes each beyond
    // its names, with no copies left behind, and only while it is read.
    struct NumberedFont {
        std::int32_t number;
        std::uint32_t place;  // an offset into fontNames_, then a position
        bool operator<(const NumberedFont& other) const {
            return number != other.number ? number < other.number : place < other.place;
        }
    };
    std::deque<char> fontNames_;
    std::deque<std::uint32_t> zeroFonts_;
    std::deque<NumberedFont> otherFonts_;
    // Paragraph changes announced by the close of the outermost group, held
    // back until more of the document follows.
    std::vector<ParagraphChange> heldBack_;
    // The RTF's own page break before (\pagebb), which carries on from
    // paragraph to paragraph.
    bool pageBreakBefore_ = false;
    // The current paragraph starts a section on a new page: the writer's
    // page break before is on for this paragraph only.
    bool sectionPage_ = false;
};

}  // namespace rtfqdoc
