#include "rtf/reader/RtfReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "rtf/reader/ColorTableParser.h"
#include "rtf/reader/FontTableParser.h"
#include "rtf/reader/GroupCapture.h"
#include "rtf/reader/PropertyTables.h"
#include "rtf/reader/WordIndex.h"
#include "rtf/reader/ReaderError.h"

namespace rtfqdoc {

namespace {

using namespace std::string_view_literals;

// Bytes that end a run of plain text: markup, and bytes that are ignored.
constexpr ByteSet kTextStops = makeByteSet("\\{}\0\n\r"sv);

// The text buffer holds this many characters and a terminating zero.
constexpr std::int32_t kMaxText = DocumentReader::kTextBufferSize - 1;

}  // namespace

RtfReader::RtfReader(PushbackReader* source)
    : DocumentReader(source), tokenizer_(*source), announcer_(*this) {}

bool RtfReader::Read() {
    properties_ = RtfProperties{};
    announcer_.reset();
    defaultFont_ = 0;
    shading_.clear();
    fallbackLeft_ = 0;
    textCount_ = 0;
    paragraphHasContent_ = false;
    sectionBreakPending_ = false;
    failureCause_ = ReaderError::None;
    skipByteOrderMark();
    if (const int code = parse()) {
        errorCode_ = code;
        // A hook's result stopped it: the cause noted on the way, if any, was
        // not what ended the read.
        if (readerCode(failureCause_) != code) failureCause_ = ReaderError::None;
        return false;
    }
    failureCause_ = ReaderError::None;
    return true;
}

int RtfReader::fail(ReaderError cause) {
    failureCause_ = cause;
    return readerCode(cause);
}

// Editors that save RTF as UTF-8 put a byte-order mark before "{\rtf"; it is
// not text of the document.
void RtfReader::skipByteOrderMark() {
    constexpr int kMark[] = {0xEF, 0xBB, 0xBF};
    int taken[3];
    int count = 0;
    while (count < 3 && (taken[count] = tokenizer_.next()) == kMark[count]) ++count;
    if (count == 3) return;
    // The byte that differed, then the ones before it, go back.
    for (int i = count; i >= 0; --i) tokenizer_.pushBack(taken[i]);
}

int RtfReader::parse() {
    for (;;) {
        if (const int code = appendText(tokenizer_.takeRun(kTextStops))) return code;
        const int c = tokenizer_.next();
        int code = 0;
        switch (c) {
        case -1:
            if (!flush()) return fail(ReaderError::TextRefused);
            return groups_.empty() ? 0 : fail(ReaderError::GroupsLeftOpen);
        case '\0':
        case '\n':
        case '\r':
            break;
        // A Text that fails on the flush before markup stops the reader like
        // one that fails on a full buffer: carrying on would lose the text
        // and still report success.
        // Most markup follows other markup, with no text to hand on.
        case '\\': code = textCount_ == 0 || flush() ? dispatchWord() : fail(ReaderError::TextRefused); break;
        case '{': code = textCount_ == 0 || flush() ? openGroup() : fail(ReaderError::TextRefused); break;
        case '}': code = textCount_ == 0 || flush() ? closeGroupAndAnnounce() : fail(ReaderError::TextRefused); break;
        default:
            if (skipping_) break;
            if (fallbackLeft_ > 0) {
                --fallbackLeft_;
                break;
            }
            code = appendCharacter(c);
            break;
        }
        if (code) return code;
    }
}

int RtfReader::dispatchWord() {
    if (!tokenizer_.readControlWord(word_)) return fail(ReaderError::UnreadableControlWord);
    if (skipping_) {
        // \bin data stays binary in a skipped group: read as RTF, its bytes
        // would open and close groups (LibreOffice skips shape results this
        // way). No other word of a skipped group needs looking up.
        const bool bin = tokenizer_.nameLength() == 3 && std::memcmp(word_.name, "bin", 3) == 0;
        if (bin && word_.hasParameter && word_.parameter >= 0)
            return tokenizer_.skipBytes(static_cast<std::uint32_t>(word_.parameter)) ? 0 : fail(ReaderError::BinDataMissing);
        return 0;
    }
    const WordAction action = findWord(tokenizer_.nameKey());
    if (fallbackLeft_ > 0) return skipFallbackWord(action.kind);

    switch (action.kind) {
    case WordKind::HexEscape: {
        int code = 0;
        const int result = tokenizer_.readHexEscape(code);
        if (result == 0) return appendCharacter(code);
        errorCode_ = result;
        break;
    }
    case WordKind::Special: return appendCharacter(specialChars_[action.row].code);
    case WordKind::Bin:
        if (!word_.hasParameter) return fail(ReaderError::BinWithoutParameter);
        if (word_.parameter < 0) return fail(ReaderError::BinDataMissing);
        return tokenizer_.skipBytes(static_cast<std::uint32_t>(word_.parameter)) ? 0 : fail(ReaderError::BinDataMissing);
    case WordKind::Property: return applyWord(kControlWords[action.row]);
    case WordKind::Destination: return dispatchDestination(kDestinations[action.row].destination);
    case WordKind::Page:
        if (sectionBreakPending_) startSection();
        paragraphHasContent_ = false;
        PageBreak();
        return 0;
    case WordKind::Unicode: return appendUnicode();
    case WordKind::Unknown: break;
    }
    return UnknownWord(word_);
}

// Inside a \u escape's fallback an escape or a control word is one
// character, dropped with its hexadecimal digits; \bin data stays data.
int RtfReader::skipFallbackWord(WordKind kind) {
    --fallbackLeft_;
    switch (kind) {
    case WordKind::HexEscape: {
        int code = 0;
        if (const int result = tokenizer_.readHexEscape(code)) errorCode_ = result;
        return 0;
    }
    case WordKind::Bin:
        if (!word_.hasParameter) return fail(ReaderError::BinWithoutParameter);
        if (word_.parameter < 0) return fail(ReaderError::BinDataMissing);
        return tokenizer_.skipBytes(static_cast<std::uint32_t>(word_.parameter)) ? 0 : fail(ReaderError::BinDataMissing);
    default: return 0;
    }
}

int RtfReader::appendUnicode() {
    // A negative parameter is how RTF writes characters above U+7FFF.
    const std::int32_t code = word_.parameter < 0 ? word_.parameter + 65536 : word_.parameter;
    const int byte = word_.hasParameter ? cp1252Byte(code) : -1;
    // A character the code page lacks is left to its fallback, which
    // follows as ordinary text.
    if (byte < 0) return UnknownWord(word_);
    fallbackLeft_ = std::max(properties_.character.unicodeFallback, 0);
    // Already code page 1252: not translated like a \mac document's bytes.
    return appendByte(byte);
}

int RtfReader::dispatchDestination(Destination destination) {
    switch (destination) {
    case Destination::Paragraph: return endParagraph();
    case Destination::Row:
        // LibreOffice ends a row with \row and starts the next with \trowd;
        // Word writes a second \trowd before \row: each row is one paragraph,
        // with no empty one between rows or before the table.
        return paragraphHasContent_ ? endParagraph() : 0;
    case Destination::Section: {
        // \par\sect makes no empty paragraph, as LibreOffice reads it.
        const int code = paragraphHasContent_ ? endParagraph() : 0;
        sectionBreakPending_ = true;
        return code;
    }
    case Destination::Cell:
    case Destination::Space: return appendCharacter(' ');
    case Destination::FontTable:
        if (const int code = closeGroup()) return code;
        return FontTableParser(tokenizer_, *this, properties_.document.charset == 1,
                               properties_.character.unicodeFallback)
            .read();
    case Destination::ColorTable:
        if (const int code = ColorTableParser(tokenizer_, *this, shading_).read()) return code;
        if (const int code = closeGroup()) return code;
        // A new table (files pasted together each bring one) replaces the
        // earlier: the colour number in force now names its entry.
        if (properties_.character.textColor != 0) TextColor(properties_.character.textColor);
        return 0;
    case Destination::StyleSheet: return captureDestination(word_.name, &RtfReader::StyleSheet);
    case Destination::Info: return captureDestination(word_.name, &RtfReader::Info);
    case Destination::Picture: return readPicture();
    case Destination::Star: return StarDestination(word_);
    case Destination::Skipped: skipping_ = true; return 0;
    case Destination::PictureFallback:
        // Word and LibreOffice follow the picture of a \shppict group with a
        // metafile for older readers; the first is the picture.
        if (pictureGiven_) skipping_ = true;
        pictureGiven_ = false;
        return 0;
    }
    return 0;
}

int RtfReader::endParagraph() {
    if (sectionBreakPending_) startSection();
    paragraphHasContent_ = false;
    // A writer that cannot end the paragraph has lost the document; going on
    // would report success.
    return Paragraph() ? 0 : fail(ReaderError::ParagraphRefused);
}

void RtfReader::contentArrives() {
    if (sectionBreakPending_) startSection();
    paragraphHasContent_ = true;
}

// RTF's default section break is a new page. The document has one column,
// where a new column is a new page too (LibreOffice reads \sbkcol so); even
// and odd pages are pages. Only \sbknone continues on the same page.
void RtfReader::startSection() {
    sectionBreakPending_ = false;
    if (properties_.section.breakKind != SectionProps::kNoBreak) SectionPageBreak();
}

int RtfReader::applyWord(const ControlWordEntry& entry) {
    std::int32_t value = word_.hasParameter && !entry.useDefault ? word_.parameter : entry.defaultValue;
    switch (entry.rule) {
    case ValueRule::AsGiven: break;
    case ValueRule::Raise: value = value > 0 ? 1 : value < 0 ? 2 : 0; break;
    case ValueRule::Lower: value = value > 0 ? 2 : value < 0 ? 1 : 0; break;
    case ValueRule::ShadingColor: value = shading_.highlightFor(value); break;
    case ValueRule::HighlightColor: value = shading_.highlightNamed(value); break;
    }
    const PropertyAction& action = propertyAction(entry.propertyRow);
    switch (action.action) {
    case PropertyActionKind::Byte:
    case PropertyActionKind::Integer:
        switch (action.group) {
        case PropertyGroup::Character: action.field<CharProps>().write(properties_.character, value); break;
        case PropertyGroup::Paragraph: action.field<ParaProps>().write(properties_.paragraph, value); break;
        case PropertyGroup::Section: action.field<SectionProps>().write(properties_.section, value); break;
        case PropertyGroup::Document: action.field<DocProps>().write(properties_.document, value); break;
        default: return fail(ReaderError::MalformedPropertyRow);
        }
        return announcer_.announceWord(entry, value, word_, properties_.paragraph);
    case PropertyActionKind::Reset:
        switch (action.group) {
        case PropertyGroup::Character: {
            // \uc describes how the text is written, not how it looks:
            // Word writes \plain inside text whose \uc it set before.
            const std::int32_t unicodeFallback = properties_.character.unicodeFallback;
            properties_.character = CharProps{};
            properties_.character.font = defaultFont_;
            properties_.character.unicodeFallback = unicodeFallback;
            announcer_.announceCharacterDifferences(properties_.character);
            return 0;
        }
        case PropertyGroup::Paragraph:
            properties_.paragraph = ParaProps{};
            announcer_.announceParagraphDifferences(properties_.paragraph);
            return 0;
        case PropertyGroup::Section: properties_.section = SectionProps{}; return 0;
        default: return fail(ReaderError::MalformedPropertyRow);
        }
    }
    return fail(ReaderError::MalformedPropertyRow);
}

int RtfReader::appendText(std::span<const std::uint8_t> bytes) {
    if (skipping_) return 0;
    if (fallbackLeft_ > 0) {
        const std::size_t dropped = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(fallbackLeft_));
        fallbackLeft_ -= static_cast<std::int32_t>(dropped);
        bytes = bytes.subspan(dropped);
    }
    if (properties_.character.hidden) return 0;
    if (properties_.document.charset == 1) {
        for (const std::uint8_t byte : bytes)
            if (const int code = appendCharacter(byte)) return code;
        return 0;
    }
    while (!bytes.empty()) {
        const std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(kMaxText - textCount_));
        std::memcpy(textBuffer_ + textCount_, bytes.data(), count);
        textCount_ += static_cast<std::int32_t>(count);
        bytes = bytes.subspan(count);
        if (textCount_ == kMaxText && !flush()) return fail(ReaderError::TextRefused);
    }
    return 0;
}

int RtfReader::appendCharacter(int code) {
    if (properties_.document.charset == 1 && code >= 0x80) code = kMacToAnsi[code - 0x80];
    return appendByte(code);
}

int RtfReader::appendByte(int code) {
    if (code == 0 || properties_.character.hidden) return 0;
    textBuffer_[textCount_++] = static_cast<char>(code);
    if (textCount_ == kMaxText && !flush()) return fail(ReaderError::TextRefused);
    return 0;
}

bool RtfReader::flush() {
    if (textCount_ == 0) return true;
    textBuffer_[textCount_] = '\0';
    const std::int32_t count = textCount_;
    textCount_ = 0;
    contentArrives();
    return Text(textBuffer_, count);
}

int RtfReader::openGroup() {
    fallbackLeft_ = 0;
    groups_.push({properties_, skipping_});
    return GroupOpened();
}

int RtfReader::closeGroup() {
    fallbackLeft_ = 0;
    if (groups_.empty()) return fail(ReaderError::UnopenedGroupClosed);
    if (groups_.top().skipping != skipping_)
        if (const int code = GroupSkipChanged(skipping_)) return code;
    announcer_.adopt(properties_.character, properties_.paragraph);
    properties_ = groups_.top().properties;
    skipping_ = groups_.top().skipping;
    groups_.pop();
    return 0;
}

int RtfReader::closeGroupAndAnnounce() {
    const int code = closeGroup();
    announcer_.announceCharacterDifferences(properties_.character);
    closingOutermostGroup_ = code == 0 && groups_.empty();
    // A section break as the document's last word starts no page: what
    // follows the document's group is stray bytes.
    if (closingOutermostGroup_) sectionBreakPending_ = false;
    announcer_.announceParagraphDifferences(properties_.paragraph);
    closingOutermostGroup_ = false;
    return code;
}

int RtfReader::captureDestination(const char* name, void (RtfReader::*hook)(const char*)) {
    if (const int code = closeGroup()) return code;
    if (const int code = GroupCapture(tokenizer_, *this).capture(name, captured_)) return code;
    (this->*hook)(captured_.c_str());
    releaseLargeCapture();
    return 0;
}

int RtfReader::readPicture() {
    if (const int code = closeGroup()) return code;
    if (const int code = GroupCapture(tokenizer_, *this).capture(word_.name, captured_)) return code;
    const std::string identifier = pictureIdentifier(captured_);
    contentArrives();
    Picture(identifier.c_str(), captured_.c_str(), static_cast<std::int32_t>(captured_.size()));
    releaseLargeCapture();
    return 0;
}

void RtfReader::releaseLargeCapture() {
    // A picture of many megabytes is not held for the rest of the document;
    // the usual first reservation stays for the next group.
    constexpr std::size_t kKept = 64 * 1024;
    if (captured_.capacity() > kKept) std::string().swap(captured_);
}

int RtfReader::readBookmark() {
    if (const int code = closeGroup()) return code;
    if (const int code = GroupCapture(tokenizer_, *this).capture("", captured_)) return code;
    // A bookmark with no letter or digit in its name could never be found
    // again: it is not raised.
    const std::string name = bookmarkName(captured_);
    if (!name.empty()) Bookmark(name.c_str());
    releaseLargeCapture();
    return 0;
}

int RtfReader::DefaultFontWord(const RtfControlWord&, std::int32_t number) {
    defaultFont_ = number;
    DefaultFont(number);
    return 0;
}

void RtfReader::Charset(bool mac) {
    specialChars_ = mac ? kMacSpecialChars : kAnsiSpecialChars;
}

int RtfReader::StarDestination(const RtfControlWord&) {
    const int c = tokenizer_.next();
    if (c < 0) return fail(ReaderError::EndInsideDestination);
    if (c != '\\') {
        tokenizer_.pushBack(c);
        skipping_ = true;
        return 0;
    }
    RtfControlWord word;
    if (!tokenizer_.readControlWord(word)) return fail(ReaderError::UnreadableControlWord);
    const std::string_view name(word.name, tokenizer_.nameLength());
    if (name == "do") return DrawingObject();
    if (name == "bkmkstart") return readBookmark();
    if (name == "shppict") {
        pictureGiven_ = true;
        return 0;
    }
    skipping_ = true;
    return 0;
}

int RtfReader::DrawingObject() {
    skipping_ = true;
    return 0;
}

}  // namespace rtfqdoc
