#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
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
    bool Paragraph() override { return writer_->EndParagraph(); }
    void Style(std::int32_t number) override { writer_->SetStyle(number); }
    void Alignment(std::int32_t code) override { writer_->SetAlignment(code); }
    // The writer keeps distances in 16 bits.
    void LeftIndent(std::int32_t twips) override { writer_->SetLeftIndent(static_cast<std::int16_t>(twips)); }
    void RightIndent(std::int32_t twips) override { writer_->SetRightIndent(static_cast<std::int16_t>(twips)); }
    void FirstLineIndent(std::int32_t twips) override {
        writer_->SetFirstLineIndent(static_cast<std::int16_t>(twips));
    }
    void PageBreakBefore(bool on) override { writer_->SetPageBreakBefore(on); }
    void KeepTogether(bool on) override { writer_->SetKeepTogether(on); }
    void KeepWithNext(bool on) override { writer_->SetKeepWithNext(on); }
    void LineSpacing(std::int32_t value) override { writer_->SetLineSpacing(static_cast<std::int16_t>(value)); }
    void LineSpacingMultiple(std::int32_t value) override { writer_->SetLineSpacingMultiple(value != 0); }
    void Picture(const char* identifier, const char* data, std::int32_t length) override;
    void ColorTableEntry(std::int32_t red, std::int32_t green, std::int32_t blue) override {
        writer_->AddColor(red, green, blue);
    }
    void SpaceBefore(std::int32_t twips) override { writer_->SetSpaceBefore(static_cast<std::int16_t>(twips)); }
    void SpaceAfter(std::int32_t twips) override { writer_->SetSpaceAfter(static_cast<std::int16_t>(twips)); }
    void OutlineLevel(std::int32_t level) override { writer_->SetOutlineLevel(level); }
    void PageBreak() override { writer_->PageBreak(); }
    void DefaultFont(std::int32_t number) override { defaultFont_ = number; }
    void FontTableBegin() override { writer_->BeginFontTable(); }
    void FontTableEnd() override;
    void FontTableEntry(std::int32_t number, const char* name) override;
    void ColorTableBegin() override { writer_->BeginColorTable(); }
    void ColorTableEnd() override { writer_->EndColorTable(); }
    void StyleSheet(const char* text) override;
    void Info(const char* text) override { writer_->SetDocumentInfo(text); }
    // Reads the drawing object's content as ordinary text.
    int DrawingObject() override;

private:
    DocumentWriter* writer_;
    bool keepStyleSheet_;
    bool keepPictures_;
    std::int32_t defaultFont_ = 0;
    // The font list is the names of font number 0, most recent first, then
    // the other names in table order. Positions are found through maps so
    // that a huge table costs no more than its size.
    std::vector<std::string> zeroFonts_;
    std::vector<std::string> otherFonts_;
    std::unordered_map<std::int32_t, std::size_t> firstOtherPosition_;
};

}  // namespace rtfqdoc
