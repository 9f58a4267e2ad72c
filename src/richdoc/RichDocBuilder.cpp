#include "richdoc/RichDocBuilder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace rtfqdoc {

namespace {

using Run = richdoc::RunFields;
using Paragraph = richdoc::ParagraphFields;

// Spacing in points and indents in 1/40 inch, held at the field's limits
// rather than wrapped.
std::uint8_t spacingPoints(std::int16_t twips) {
    return static_cast<std::uint8_t>(std::clamp(richdoc::pointsFromTwips(twips), 0, 255));
}
std::int8_t indentUnits(std::int16_t twips) {
    return static_cast<std::int8_t>(std::clamp(richdoc::indentUnitsFromTwips(twips), -128, 127));
}

constexpr int kMaxColorNumber = 15;
// The font names item counts its bytes in 16 bits.
constexpr std::uint32_t kMaxFontNamesSize = 0xFFFF;


// Line spacing values have six bits.
constexpr int kMaxLineSpacing = richdoc::kLineSpacingValueMask;
std::uint8_t lineSpacingValue(int value) { return static_cast<std::uint8_t>(std::min(value, kMaxLineSpacing)); }

}  // namespace

bool RichDocBuilder::PutChar(int c) {
    const char byte = static_cast<char>(c & 0xFF);
    body_.append(&byte, 1);
    return fits();
}

bool RichDocBuilder::Write(const char* data, std::uint32_t length) {
    body_.append(data, length);
    return fits();
}

bool RichDocBuilder::WriteString(const char* text) {
    body_.append(text, std::strlen(text));
    return fits();
}

bool RichDocBuilder::BeginFontTable() {
    fonts_.beginTable();
    // The fonts of the new table get numbers no earlier run holds, so a
    // renumbering of them touches only the runs made from here.
    tableStart_ = body_.end();
    return true;
}

bool RichDocBuilder::AddFont(const char* name) {
    fonts_.add(name);
    return true;
}

bool RichDocBuilder::SetStyleSheet(const char* rtfText) {
    styleSheet_ = rtfText;
    recheckAt_ = 0;
    // Fonts used before the style sheet (at least the default font, chosen
    // when the font table ends) already have a number in the runs collected
    // so far; those runs follow their font to its new number. Before the
    // first replaced table the default run format's font 0 may be one of
    // this table's fonts: then every run follows the map.
    FontNumbering::FontMap fontMap;
    if (fonts_.numberByPosition(fontMap)) {
        if (fonts_.hasReplacedFonts())
            body_.renumberFonts(fontMap, tableStart_);
        else
            body_.renumberFonts(fontMap);
    }
    return true;
}

bool RichDocBuilder::SetDocumentInfo(const char* rtfText) {
    documentInfo_ = rtfText;
    recheckAt_ = 0;
    return true;
}

bool RichDocBuilder::BeginColorTable() {
    incomingColors_.clear();
    return true;
}

bool RichDocBuilder::AddColor(int red, int green, int blue) {
    incomingColors_.push_back(ColorEntry{{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                          static_cast<std::uint8_t>(blue)},
                                         false,
                                         0});
    return true;
}

bool RichDocBuilder::EndColorTable() {
    // A later table (files pasted together each bring one) replaces the
    // earlier for the colour words that follow; runs collected before keep
    // their numbers, whose colours stay in numberedColors_.
    textColors_.assign(1, ColorEntry{});
    textColors_.insert(textColors_.end(), incomingColors_.begin(), incomingColors_.end());
    // A colour that already has a number keeps it, so that a table read
    // twice spends no numbers on colours it named before. Within one table
    // every entry is numbered on its own, as the table gives them.
    for (std::size_t i = 1; i < textColors_.size(); ++i) {
        ColorEntry& entry = textColors_[i];
        for (int number = 1; number < nextColorNumber_; ++number) {
            if (numberedColors_[static_cast<std::size_t>(number)] != entry.rgb) continue;
            entry.used = true;
            entry.number = static_cast<std::uint16_t>(number);
            break;
        }
    }
    return true;
}

bool RichDocBuilder::setFlag(richdoc::RunFlag flag, bool on) {
    Run::setFlag(body_.startRun(), flag, on);
    return true;
}

bool RichDocBuilder::SetBold(bool on) { return setFlag(richdoc::BoldFlag, on); }
bool RichDocBuilder::SetItalic(bool on) { return setFlag(richdoc::ItalicFlag, on); }
bool RichDocBuilder::SetUnderline(bool on) { return setFlag(richdoc::UnderlineFlag, on); }
bool RichDocBuilder::SetStrikeout(bool on) { return setFlag(richdoc::StrikeFlag, on); }
// RTF's \super and \sub set one property, the last word wins, and the reader
// announces the switch from one to the other without turning the first off:
// turning one on therefore clears the other, else the later \nosupersub
// would clear only one of the two bits.
bool RichDocBuilder::SetSuperscript(bool on) {
    if (on) setFlag(richdoc::SubscriptFlag, false);
    return setFlag(richdoc::SuperscriptFlag, on);
}
bool RichDocBuilder::SetSubscript(bool on) {
    if (on) setFlag(richdoc::SuperscriptFlag, false);
    return setFlag(richdoc::SubscriptFlag, on);
}

bool RichDocBuilder::SetColor(int index) {
    // An index the colour table does not have (also any before the table has
    // ended) names no colour at all, so the run keeps the colour it has.
    if (index != 0 && (index < 0 || static_cast<std::size_t>(index) >= textColors_.size())) return true;
    int number = 0;
    if (index != 0) {
        // Kept for byte-for-byte agreement with other builders of this format:
        // once fifteen colours are numbered every request yields the default
        // colour, also for a colour that already has a number.
        if (nextColorNumber_ <= kMaxColorNumber) {
            ColorEntry& entry = textColors_[static_cast<std::size_t>(index)];
            if (!entry.used) {
                entry.used = true;
                entry.number = static_cast<std::uint16_t>(nextColorNumber_++);
                numberedColors_[entry.number] = entry.rgb;
            }
            number = entry.number;
        }
    }
    Run::setColor(body_.startRun(), static_cast<std::uint8_t>(number));
    return true;
}

bool RichDocBuilder::SetHighlight(int number) {
    highlightCount_ = 2;
    // The table holds white at entry 16 for RTF highlight 8 and its fixed
    // colours from 17 on; RTF numbers 9..16 land one entry lower.
    int shifted = number > 8 ? number - 1 : number;
    Run::setHighlight(body_.startRun(), static_cast<std::uint8_t>(shifted));
    return true;
}

bool RichDocBuilder::SetFontSize(int halfPoints) {
    // Clamped rather than cut to the low byte: 256 half-points would
    // otherwise become size 0.
    Run::setHalfPoints(body_.startRun(), static_cast<std::uint8_t>(std::clamp(halfPoints, 0, 255)));
    return true;
}

bool RichDocBuilder::SetFont(int position) {
    // A position beyond the font list names no font; the run keeps its own.
    if (position < 0) return true;
    const int number = fonts_.use(static_cast<std::size_t>(position));
    if (number < 0) return true;
    Run::setFont(body_.startRun(), FontNumbering::runFont(number));
    return true;
}

bool RichDocBuilder::EndParagraph() {
    body_.endParagraph(pageBreakState_);
    return fits();
}

bool RichDocBuilder::PageBreak() {
    bool result = EndParagraph();
    Paragraph::setPageBreakBefore(body_.currentFormat(), true);
    return result;
}

bool RichDocBuilder::SetStyle(int styleNumber) {
    Paragraph::setStyle(body_.currentFormat(),
                        static_cast<std::uint8_t>(!styleSheet_.empty() && styleNumber <= 255 ? styleNumber & 0xFF : 0));
    return true;
}

bool RichDocBuilder::SetAlignment(int alignment) {
    Paragraph::setAlignment(body_.currentFormat(), static_cast<richdoc::Alignment>(alignment & richdoc::kAlignmentMask));
    return true;
}

bool RichDocBuilder::SetSpaceBefore(std::int16_t twips) {
    Paragraph::setSpaceBefore(body_.currentFormat(), spacingPoints(twips));
    return true;
}

bool RichDocBuilder::SetSpaceAfter(std::int16_t twips) {
    Paragraph::setSpaceAfter(body_.currentFormat(), spacingPoints(twips));
    return true;
}

bool RichDocBuilder::SetLeftIndent(std::int16_t twips) {
    Paragraph::setLeftIndent(body_.currentFormat(), indentUnits(twips));
    return true;
}

bool RichDocBuilder::SetFirstLineIndent(std::int16_t twips) {
    Paragraph::setFirstLineIndent(body_.currentFormat(), indentUnits(twips));
    return true;
}

bool RichDocBuilder::SetRightIndent(std::int16_t twips) {
    Paragraph::setRightIndent(body_.currentFormat(), indentUnits(twips));
    return true;
}

bool RichDocBuilder::SetPageBreakBefore(bool on) {
    pageBreakState_ = on;
    Paragraph::setPageBreakBefore(body_.currentFormat(), on);
    return true;
}

bool RichDocBuilder::SetKeepTogether(bool on) {
    Paragraph::setKeepTogether(body_.currentFormat(), on);
    return true;
}

bool RichDocBuilder::SetKeepWithNext(bool on) {
    Paragraph::setKeepWithNext(body_.currentFormat(), on);
    return true;
}

bool RichDocBuilder::SetLineSpacing(std::int16_t twips) {
    using richdoc::LineSpacingMode;
    // Spacings of 1280 twips and more do not fit the six value bits; the
    // largest value stands in for them instead of wrapping into the mode.
    const LineSpacingMode mode =
        twips == 0 ? LineSpacingMode::Automatic : twips > 0 ? LineSpacingMode::AtLeast : LineSpacingMode::Exactly;
    Paragraph::setLineSpacing(body_.currentFormat(), mode,
                              lineSpacingValue(richdoc::pointsFromTwips(std::abs(static_cast<int>(twips)))));
    return true;
}

bool RichDocBuilder::SetLineSpacingMultiple(bool on) {
    using richdoc::LineSpacingMode;
    if (!on) return true;
    richdoc::ParagraphFormat& format = body_.currentFormat();
    const Paragraph paragraph = Paragraph::unpack(format);
    int twips = 0;
    switch (paragraph.lineSpacingMode) {
        case LineSpacingMode::Multiple: twips = richdoc::twipsFromHalfLines(paragraph.lineSpacing); break;
        // An exact spacing counts by its magnitude like an at-least one, so
        // that the multiple never comes out negative.
        case LineSpacingMode::AtLeast:
        case LineSpacingMode::Exactly: twips = richdoc::twipsFromPoints(paragraph.lineSpacing); break;
        case LineSpacingMode::Automatic: break;
    }
    Paragraph::setLineSpacing(format, LineSpacingMode::Multiple, lineSpacingValue(richdoc::halfLinesFromTwips(twips)));
    return true;
}

bool RichDocBuilder::SetOutlineLevel(int level) {
    Paragraph::setOutlineLevelPlusOne(body_.currentFormat(), static_cast<std::uint8_t>(level & 0x0F));
    return true;
}

bool RichDocBuilder::AddBookmark(const char* name) {
    Run::setKind(body_.startRun(), richdoc::RunKind::Bookmark);
    WriteString(name);
    body_.startRun();
    return fits();
}

bool RichDocBuilder::AddPicture(const char* uniqueId, const char* data, std::uint32_t length) {
    // A reader may go on after a refusal: a document that no longer fits
    // stores nothing more.
    if (tooLarge_) return false;
    bool added = false;
    const std::size_t number =
        pictures_.add(uniqueId ? std::string_view(uniqueId) : std::string_view(), std::string_view(data, length), added);
    if (added) {
        if (budget_.limited()) pictureRecords_ += attachmentRecords(length);
        recheckAt_ = 0;
    }
    // Numbers above 255 keep their high byte in the size byte, which readers
    // take as the high half of a 16-bit picture number. Beyond 65535 pictures
    // the attachments alone would exceed the records a database can count.
    richdoc::RunFormat& format = body_.startRun();
    Run::setKind(format, richdoc::RunKind::Picture);
    Run::setPicture(format, static_cast<std::uint16_t>(number));
    body_.startRun();
    return fits();
}

// --- Output -------------------------------------------------------------

bool RichDocBuilder::WriteAttachment(std::uint8_t category, richdoc::AttachmentKind kind, const char* data,
                                     std::uint32_t length) {
    if (length == 0) return true;
    std::uint8_t previous = stream_->category();
    if (!stream_->setCategory(category)) return false;
    // A small attachment reaches its record in one piece: the record takes
    // its exact size at once instead of growing three times, which a flood
    // of small pictures paid for in every record.
    ItemBlockWriter item(*stream_);
    return item.put(ItemBlockWriter::attachmentHead(kind, length)) && item.put(data, length) && item.flush() &&
           stream_->setCategory(previous);
}

bool RichDocBuilder::WriteColorTable(const std::uint8_t* table, std::uint16_t length) {
    const std::uint8_t head[2] = {richdoc::ColorTableItem, static_cast<std::uint8_t>(length & 0xFF)};
    return stream_->writeBytes(head, 2) == 2 && (length == 0 || stream_->writeBytes(table, length) == length);
}

bool RichDocBuilder::BeginRun(const std::uint8_t* format, std::uint16_t textLength) {
    const ItemBlockWriter::RunHead item = ItemBlockWriter::runHead(format, textLength);
    if (bodyItems_) return bodyItems_->put(item);
    return stream_->writeBytes(item.data(), item.size()) == static_cast<int>(item.size());
}

bool RichDocBuilder::SetParagraphFormat(const std::uint8_t* format) {
    const ItemBlockWriter::ParagraphItem item = ItemBlockWriter::paragraph(format);
    if (bodyItems_) return bodyItems_->put(item);
    return stream_->writeBytes(item.data(), item.size()) == static_cast<int>(item.size());
}

std::size_t RichDocBuilder::keepFontNames() {
    // The font names item counts its bytes in 16 bits. Names past that are
    // left out, the last ones by number, so that every kept font keeps its
    // number; runs in a left-out font take the document's first font. Each
    // name takes at least its zero byte, so no more than that many fonts
    // can be kept.
    const std::vector<std::string> used = fonts_.namesByNumber(kMaxFontNamesSize);
    const std::size_t numbered = fonts_.count();
    std::uint32_t size = 0;
    std::size_t kept = 0;
    for (; kept < used.size(); ++kept) {
        const std::uint32_t next = size + static_cast<std::uint32_t>(used[kept].size()) + 1;
        if (next > kMaxFontNamesSize) break;
        size = next;
    }
    if (kept < numbered) {
        // Only a run byte can name a left-out font: with 256 fonts kept or
        // more, none does.
        FontNumbering::FontMap fontMap{};
        if (kept < fontMap.size()) {
            for (std::size_t number = 0; number < kept; ++number) fontMap[number] = static_cast<std::uint8_t>(number);
            body_.renumberFonts(fontMap);
        }
        keptFontNames_ = kept;
    }
    return size;
}

bool RichDocBuilder::writeHeader(std::uint32_t tableLength) {
    const std::uint8_t mark[2] = {richdoc::MarkItem, richdoc::HeaderItem};
    return stream_->writeBytes(mark, 2) == 2 && stream_->writeLong(static_cast<std::uint32_t>(body_.paragraphCount())) &&
           stream_->writeLong(static_cast<std::uint32_t>(body_.runCount())) &&
           stream_->writeLong(static_cast<std::uint32_t>(body_.textLength())) && stream_->writeLong(tableLength);
}

bool RichDocBuilder::writeFontNames(std::uint32_t size) {
    if (stream_->putByte(richdoc::FontNamesItem) == -1 || !stream_->writeWord(static_cast<std::uint16_t>(size)))
        return false;
    const std::vector<std::string> used = fonts_.namesByNumber(keptFontNames_);
    for (const std::string& name : used)
        if (stream_->writeBytes(name.c_str(), static_cast<unsigned>(name.size() + 1)) == -1) return false;
    return true;
}

void RichDocBuilder::writeColorTable() {
    std::array<std::uint8_t, richdoc::kColorTableSize> table = richdoc::kDefaultColorTable;
    for (int number = 1; number < nextColorNumber_; ++number) {
        const Rgb& color = numberedColors_[static_cast<std::size_t>(number)];
        std::copy(color.begin(), color.end(), table.data() + 4 * number + 1);
    }
    WriteColorTable(table.data(), richdoc::kColorTableSize);
}

bool RichDocBuilder::writeParagraphs() {
    // A record's worth on the stack: the stream's per-call work vanishes,
    // and the block takes no memory that was not in use already (a fresh
    // heap block could make the process touch one more large page).
    ItemBlockWriter items(*stream_);
    struct Open {
        RichDocBuilder& builder;
        ~Open() { builder.bodyItems_ = nullptr; }  // also when a write throws
    } open{*this};
    bodyItems_ = &items;
    const auto writeText = [&items](const char* data, std::size_t size) { return items.put(data, size); };
    // The records being written take the memory of the paragraphs written:
    // a document's body and records are not both held in full.
    const bool written = body_.drain(
        [this](const richdoc::ParagraphFormat& format) { return SetParagraphFormat(format.data()); },
        [this, &writeText](const richdoc::RunFormat& format, std::size_t offset, std::size_t length) {
            if (length == 0 && !ParagraphList::isMarker(format)) return true;
            return BeginRun(format.data(), static_cast<std::uint16_t>(length)) &&
                   body_.forEachTextPiece(offset, length, writeText);
        });
    return written && items.flush();
}

bool RichDocBuilder::EndDocument() {
    // A document that needs more records than a database can count is
    // refused before any of it is written.
    recheckAt_ = 0;
    if (!fits()) return false;
    // Attachment failures do not stop the document: its body is still whole.
    WriteAttachment(richdoc::kAttachmentCategory, richdoc::StyleSheetAttachment, styleSheet_.data(),
                    static_cast<std::uint32_t>(styleSheet_.size()));
    WriteAttachment(richdoc::kAttachmentCategory, richdoc::InfoAttachment, documentInfo_.data(),
                    static_cast<std::uint32_t>(documentInfo_.size()));
    for (std::size_t number = 0; number < pictures_.size(); ++number) {
        const std::string_view data = pictures_[number].data;
        WriteAttachment(richdoc::kAttachmentCategory, richdoc::PictureAttachment, data.data(),
                        static_cast<std::uint32_t>(data.size()));
        // The records written take the memory of the pictures written:
        // a flood of pictures is not held twice in full.
        pictures_.releaseBefore(number + 1);
    }
    stream_->setCategory(richdoc::kBodyCategory);

    const std::uint32_t namesSize = static_cast<std::uint32_t>(keepFontNames());
    std::uint32_t tableLength = namesSize + (colorTableUsed() ? richdoc::kColorTableSize : 0);
    if (!writeHeader(tableLength)) return false;
    if (namesSize != 0 && !writeFontNames(namesSize)) return false;
    if (colorTableUsed()) writeColorTable();
    return writeParagraphs();
}

void RichDocBuilder::limitRecords(const RecordBudget& budget) { budget_ = budget; }

std::uint64_t RichDocBuilder::attachmentRecords(std::uint64_t length) const {
    // An empty attachment is not written; any other starts a record.
    return length == 0 ? 0 : budget_.recordsFor(ItemBlockWriter::kAttachmentHeadSize + length);
}

bool RichDocBuilder::fits() {
    if (!budget_.limited() || tooLarge_) return !tooLarge_;
    // Counted again only once the body could have outgrown the records left
    // at the last count; a new picture resets the mark.
    const std::uint64_t items = body_.itemBytes();
    if (items < recheckAt_) return true;
    // Attachments each start a record (EndDocument switches category around
    // each); the body starts one after them.
    const std::uint64_t names = std::min<std::uint64_t>(fonts_.namesSize(), kMaxFontNamesSize);
    const std::uint64_t body = 2 + richdoc::kHeaderTotalsSize + (names != 0 ? 3 + names : 0) +
                               (colorTableUsed() ? 2 + richdoc::kColorTableSize : 0) + body_.itemBytes();
    const std::uint64_t records = attachmentRecords(styleSheet_.size()) + attachmentRecords(documentInfo_.size()) +
                                  pictureRecords_ + budget_.recordsFor(body);
    tooLarge_ = records > budget_.recordCount;
    if (!tooLarge_) recheckAt_ = items + (budget_.recordCount - records) * budget_.recordSize;
    return !tooLarge_;
}

}  // namespace rtfqdoc
