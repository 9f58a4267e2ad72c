/*
 * Forwards the reader's hooks to a DocumentWriter, mostly one call per hook. Paragraph settings
 * pass through changeParagraph, which queues them while the outermost group closes and replays
 * them, in order, before the next group, paragraph end, page break or paragraph change. Font
 * numbers are collected while the font table is read, then turned into writer positions at its
 * end. A section page break becomes a page-break-before mark on one paragraph, which Paragraph
 * takes off again.
 */
#include "rtf/reader/RtfImporter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace rtfqdoc {

namespace {

// A paragraph change as the writer takes it; the writer keeps distances in
// 16 bits, and a distance beyond them is held at their limit (wrapped,
// \li40000 would become a negative indent).
template <auto Setter, typename Argument>
void call(DocumentWriter& writer, std::int32_t value) {
    // Only 16-bit arguments are clamped; for example, 40000 becomes 32767. Other arguments are
    // only cast, so a bool setter gets true for any non-zero value.
    if constexpr (std::is_same_v<Argument, std::int16_t>)
        value = std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                         std::numeric_limits<std::int16_t>::max());
    (writer.*Setter)(static_cast<Argument>(value));
}

}  // namespace

RtfImporter::RtfImporter(PushbackReader* source, DocumentWriter* writer, bool keepStyleSheet, bool keepPictures)
    : RtfReader(source), writer_(writer), keepStyleSheet_(keepStyleSheet), keepPictures_(keepPictures) {}

bool RtfImporter::Read() {
    // When this fails the parse never starts.
    if (!writer_->BeginDocument()) return false;
    if (!RtfReader::Read()) return false;
    return writer_->EndDocument();
}

bool RtfImporter::Text(const char* text, std::int32_t) { return writer_->WriteString(text); }

// Text after the document's group (often a stray space or line end) does
// not release the held-back changes: it joins the last paragraph, whose
// format stays the document's.
void RtfImporter::changeParagraph(ParagraphSetter apply, std::int32_t value) {
    if (closingOutermostGroup()) {
        heldBack_.push_back({apply, value});
        return;
    }
    // Releasing first keeps the announced order, so a later value of the same setting wins over a
    // held-back one.
    releaseParagraphChanges();
    apply(*writer_, value);
}

void RtfImporter::releaseParagraphChanges() {
    // Changes are replayed in the order they were held back.
    for (const ParagraphChange& change : heldBack_) change.apply(*writer_, change.value);
    heldBack_.clear();
}

bool RtfImporter::Paragraph() {
    releaseParagraphChanges();
    const bool ended = writer_->EndParagraph();
    // The section's mark covers one paragraph only. It is never set while \pagebb is on, so
    // clearing it here leaves the RTF's own setting alone.
    if (sectionPage_) {
        sectionPage_ = false;
        writer_->SetPageBreakBefore(false);
    }
    return ended;
}

void RtfImporter::PageBreak() {
    releaseParagraphChanges();
    if (!sectionPage_) {
        writer_->PageBreak();
        return;
    }
    // The writer's page break would carry the section's on.
    Paragraph();
    // Paragraph ended the marked paragraph and cleared its mark; this marks the one that follows,
    // so the break still falls before it.
    SectionPageBreak();
}

// The writer's page break (as \page gives it) would end the paragraph, which
// holds nothing yet: the paragraph is marked instead, and the mark taken off
// once it ends.
void RtfImporter::SectionPageBreak() {
    releaseParagraphChanges();
    // \pagebb already keeps the writer's flag on, and leaving sectionPage_ clear stops Paragraph
    // from switching it off.
    if (pageBreakBefore_) return;
    sectionPage_ = true;
    writer_->SetPageBreakBefore(true);
}

int RtfImporter::GroupOpened() {
    // A new group means more of the document follows.
    releaseParagraphChanges();
    // A non-zero result would stop Read.
    return 0;
}

void RtfImporter::Style(std::int32_t number) { changeParagraph(&call<&DocumentWriter::SetStyle, int>, number); }
void RtfImporter::Alignment(std::int32_t code) { changeParagraph(&call<&DocumentWriter::SetAlignment, int>, code); }
void RtfImporter::LeftIndent(std::int32_t twips) {
    changeParagraph(&call<&DocumentWriter::SetLeftIndent, std::int16_t>, twips);
}
void RtfImporter::RightIndent(std::int32_t twips) {
    changeParagraph(&call<&DocumentWriter::SetRightIndent, std::int16_t>, twips);
}
void RtfImporter::FirstLineIndent(std::int32_t twips) {
    changeParagraph(&call<&DocumentWriter::SetFirstLineIndent, std::int16_t>, twips);
}
void RtfImporter::SpaceBefore(std::int32_t twips) {
    changeParagraph(&call<&DocumentWriter::SetSpaceBefore, std::int16_t>, twips);
}
void RtfImporter::SpaceAfter(std::int32_t twips) {
    changeParagraph(&call<&DocumentWriter::SetSpaceAfter, std::int16_t>, twips);
}
void RtfImporter::PageBreakBefore(bool on) {
    pageBreakBefore_ = on;
    // The RTF's own setting outlives the paragraph, so the one-paragraph mark is dropped in its
    // favour.
    if (on) sectionPage_ = false;
    // With the mark set, \pagebb0 still sends true, so the section's break survives until the
    // paragraph ends.
    changeParagraph(&call<&DocumentWriter::SetPageBreakBefore, bool>, on || sectionPage_);
}
void RtfImporter::KeepTogether(bool on) { changeParagraph(&call<&DocumentWriter::SetKeepTogether, bool>, on); }
void RtfImporter::KeepWithNext(bool on) { changeParagraph(&call<&DocumentWriter::SetKeepWithNext, bool>, on); }
void RtfImporter::LineSpacing(std::int32_t value) {
    changeParagraph(&call<&DocumentWriter::SetLineSpacing, std::int16_t>, value);
}
void RtfImporter::LineSpacingMultiple(std::int32_t value) {
    changeParagraph(&call<&DocumentWriter::SetLineSpacingMultiple, bool>, value);
}
void RtfImporter::OutlineLevel(std::int32_t level) {
    changeParagraph(&call<&DocumentWriter::SetOutlineLevel, int>, level);
}

void RtfImporter::Font(std::int32_t number) {
    std::size_t position = 0;
    // Number 0 and unknown numbers both give position 0, where FontTableEnd puts the latest font
    // numbered 0.
    if (number != 0) {
        // After FontTableEnd each number appears once, sorted, so a place of 0 finds that entry.
        const auto found = std::lower_bound(otherFonts_.begin(), otherFonts_.end(), NumberedFont{number, 0});
        if (found != otherFonts_.end() && found->number == number) position = found->place;
    }
    writer_->SetFont(static_cast<int>(position));
}

void RtfImporter::FontTableBegin() {
    fontNames_.clear();
    zeroFonts_.clear();
    otherFonts_.clear();
    writer_->BeginFontTable();
}

void RtfImporter::FontTableEntry(std::int32_t number, const char* name) {
    // Offsets are 32 bits: a table past 4 GB of names gives no more fonts.
    const std::size_t length = std::strlen(name);
    // Past this size a name's offset would not fit in 32 bits, so the entry is skipped.
    if (fontNames_.size() + length + 1 > std::numeric_limits<std::uint32_t>::max()) return;
    const auto offset = static_cast<std::uint32_t>(fontNames_.size());
    fontNames_.insert(fontNames_.end(), name, name + length + 1);
    if (number == 0)
        zeroFonts_.push_back(offset);
    else
        otherFonts_.push_back({number, offset});
}

void RtfImporter::FontTableEnd() {
    std::string name;
    auto addFont = [this, &name](std::uint32_t offset) {
        name.clear();
        // Each name ends at the zero byte stored after it.
        for (auto at = fontNames_.begin() + static_cast<std::ptrdiff_t>(offset); *at != '\0'; ++at) name.push_back(*at);
        writer_->AddFont(name.c_str());
    };
    writer_->BeginFontTable();
    // Walking backwards puts the most recent font numbered 0 at position 0.
    for (auto offset = zeroFonts_.rbegin(); offset != zeroFonts_.rend(); ++offset) addFont(*offset);
    for (const NumberedFont& font : otherFonts_) addFont(font.place);
    writer_->EndFontTable();
    // From here on only positions count: the first entry of each number.
    const std::size_t first = zeroFonts_.size();
    // Swapping with empty deques frees their blocks, not just their contents.
    std::deque<char>().swap(fontNames_);
    std::deque<std::uint32_t>().swap(zeroFonts_);
    for (std::size_t i = 0; i < otherFonts_.size(); ++i)
        otherFonts_[i].place = static_cast<std::uint32_t>(first + i);
    // Sorting by number, then by place, puts each number's first table entry first, and unique
    // keeps only that one. For example, \f1 at positions 2 and 4 keeps 2.
    std::sort(otherFonts_.begin(), otherFonts_.end());
    otherFonts_.erase(std::unique(otherFonts_.begin(), otherFonts_.end(),
                                  [](const NumberedFont& a, const NumberedFont& b) { return a.number == b.number; }),
                      otherFonts_.end());
    otherFonts_.shrink_to_fit();
    // The default font is applied again now that numbers map to positions.
    Font(defaultFont_);
}

void RtfImporter::StyleSheet(const char* text) {
    if (keepStyleSheet_) writer_->SetStyleSheet(text);
}

void RtfImporter::Picture(const char* identifier, const char* data, std::int32_t length) {
    if (keepPictures_) writer_->AddPicture(identifier, data, static_cast<std::uint32_t>(length));
}

int RtfImporter::DrawingObject() {
    setSkipping(false);
    return 0;
}

}  // namespace rtfqdoc
