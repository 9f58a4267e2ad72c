#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "doc/TextStreamWriter.h"
#include "pdb/RecordBudget.h"
#include "richdoc/FontNumbering.h"
#include "richdoc/ItemBlockWriter.h"
#include "richdoc/ParagraphList.h"
#include "richdoc/PictureStore.h"

namespace rtfqdoc {

// The DocumentWriter that turns document events into a Quillon rich
// document. While events arrive it only collects (paragraphs and runs with
// packed formats, fonts and colours numbered by first use, pictures, the
// style sheet and information texts); EndDocument writes every item to the
// stream, which must understand categories (the database stream starts a
// record per category switch): attachments in category 1, then the mark,
// header, font names, colour table, paragraphs and runs in category 0.
//
// No event operation writes anything, and none fails unless a record limit
// is set and the document outgrows it (limitRecords). Arguments out of range
// are handled as documented on each operation; none is an error. Used for one
// document only: EndDocument frees the text as it writes it, so a second
// EndDocument fails.
class RichDocBuilder : public TextStreamWriter {
public:
    explicit RichDocBuilder(OutputStream* stream) : TextStreamWriter(stream) {}

    // Text goes to the current run; each tab starts a run of its own.
    bool PutChar(int c) override;
    bool Write(const char* data, std::uint32_t length) override;
    bool WriteString(const char* text) override;

    // Writes the whole document; false at the first failure while writing
    // the header, the font names or a paragraph, and when the document is
    // too large for its records. Failed attachments or colour table do not
    // stop it. Font names past the 65535 bytes of their item are left out
    // (the last by number), and runs in those fonts take font 0.
    bool EndDocument() override;

    // Starts a new font list. Fonts already numbered keep their numbers and
    // stay in the written font names; the next new font continues after them.
    bool BeginFontTable() override;
    bool AddFont(const char* name) override;
    // Keeps the text and numbers every font by its table position (after the
    // fonts of replaced tables), so that the whole table is written, in table
    // order. Runs collected before keep naming the font they named.
    bool SetStyleSheet(const char* rtfText) override;
    bool SetDocumentInfo(const char* rtfText) override;
    // Makes the colours added since BeginColorTable the text colours 1..n,
    // replacing an earlier table's for the colours asked for from here on.
    // Runs collected before keep the colours they had; an entry whose colour
    // already has a number keeps that number.
    bool BeginColorTable() override;
    bool EndColorTable() override;
    bool AddColor(int red, int green, int blue) override;

    bool SetBold(bool on) override;
    bool SetItalic(bool on) override;
    bool SetUnderline(bool on) override;
    bool SetStrikeout(bool on) override;
    // Superscript and subscript exclude each other: turning one on turns the
    // other off.
    bool SetSuperscript(bool on) override;
    bool SetSubscript(bool on) override;
    // Text colours are numbered 1..15 by first use; once fifteen have a
    // number every request gives the default colour 0. An index outside the
    // colour table changes nothing.
    bool SetColor(int index) override;
    // RTF highlight numbers 9..16 shift down by one onto the table's fixed
    // highlight entries.
    bool SetHighlight(int number) override;
    // Sizes above 255 half-points (and below 0) are clamped into the byte.
    bool SetFontSize(int halfPoints) override;
    // A position outside the font list changes nothing. A font numbered
    // past 255, which a run cannot name, gives the run font 0.
    bool SetFont(int position) override;
    bool EndParagraph() override;
    // Kept only with a non-empty style sheet text and a number up to 255.
    bool SetStyle(int styleNumber) override;
    bool SetAlignment(int alignment) override;
    // Twips become points (spacing) or 1/40 inch (indents), truncated toward
    // zero and limited to the byte's range.
    bool SetSpaceBefore(std::int16_t twips) override;
    bool SetSpaceAfter(std::int16_t twips) override;
    bool SetLeftIndent(std::int16_t twips) override;
    bool SetRightIndent(std::int16_t twips) override;
    bool SetFirstLineIndent(std::int16_t twips) override;
    // Stays on for every following paragraph until turned off.
    bool SetPageBreakBefore(bool on) override;
    bool SetKeepTogether(bool on) override;
    bool SetKeepWithNext(bool on) override;
    // Values of 1280 twips and more are clamped to 63 points.
    bool SetLineSpacing(std::int16_t twips) override;
    bool SetLineSpacingMultiple(bool on) override;
    bool SetOutlineLevel(int level) override;
    // Ends the paragraph; only the next paragraph starts on a new page.
    bool PageBreak() override;
    // A marker run whose text is the name; the text after it resumes the
    // format in force before it.
    bool AddBookmark(const char* name) override;
    // A picture marker run; the data is stored once per distinct picture.
    bool AddPicture(const char* uniqueId, const char* data, std::uint32_t length) override;

    // Write to the stream directly (not through PutChar and Write, which
    // collect text). false at the first failed step.
    bool WriteColorTable(const std::uint8_t* table, std::uint16_t length) override;
    // Nothing for length 0; else the item in records of the given category,
    // then back to the previous category.
    bool WriteAttachment(std::uint8_t category, richdoc::AttachmentKind kind, const char* data, std::uint32_t length) override;
    bool BeginRun(const std::uint8_t* format, std::uint16_t textLength) override;
    bool SetParagraphFormat(const std::uint8_t* format) override;

    // Makes the builder refuse a document that needs more records than the
    // budget holds, attachments included (DocOutputStream::budget() gives
    // the budget of the database written to): the operation that takes it
    // past them returns false and every later one too (EndDocument then
    // writes nothing). Without a limited budget nothing is refused.
    void limitRecords(const RecordBudget& budget);
    // True once a document was refused for its size.
    bool tooLarge() const { return tooLarge_; }

    // The collected body, for inspection.
    const ParagraphList& body() const { return body_; }

private:
    using Rgb = std::array<std::uint8_t, 3>;
    struct ColorEntry {
        Rgb rgb{};
        bool used = false;
        std::uint16_t number = 0;
    };
    bool setFlag(richdoc::RunFlag flag, bool on);
    // The size of the font names that fit their item; runs in fonts left
    // out are given font 0.
    std::size_t keepFontNames();
    bool fits();
    // Records an attachment of this many bytes takes.
    std::uint64_t attachmentRecords(std::uint64_t length) const;
    bool colorTableUsed() const { return nextColorNumber_ > 1 || highlightCount_ > 1; }
    bool writeHeader(std::uint32_t tableLength);
    bool writeFontNames(std::uint32_t size);
    void writeColorTable();
    bool writeParagraphs();

    std::string styleSheet_;
    std::string documentInfo_;
    PictureStore pictures_;
    ParagraphList body_;
    FontNumbering fonts_;
    // Where the runs made since the current font table began start.
    ParagraphList::Position tableStart_{0, richdoc::kDefaultRunFormat};
    // How many fonts, by number, the font names hold.
    std::size_t keptFontNames_ = static_cast<std::size_t>(-1);
    std::vector<ColorEntry> incomingColors_;
    std::vector<ColorEntry> textColors_;
    // The colour of each number given out (1..15; 0, the default colour, is
    // never given out): what the written table holds, whichever table the
    // colour came from.
    std::array<Rgb, 16> numberedColors_{};
    int nextColorNumber_ = 1;
    int highlightCount_ = 1;
    bool pageBreakState_ = false;
    RecordBudget budget_;
    std::uint64_t pictureRecords_ = 0;
    std::uint64_t recheckAt_ = 0;  // item bytes at which fits() counts again
    bool tooLarge_ = false;
    // While the paragraphs are written, the block their items gather in
    // (on writeParagraphs' stack), so that BeginRun and SetParagraphFormat
    // add to it; null otherwise, when they write to the stream at once.
    ItemBlockWriter* bodyItems_ = nullptr;
};

}  // namespace rtfqdoc
