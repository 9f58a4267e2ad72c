#include "rtf/reader/FontTableParser.h"

#include <cstring>
#include <string_view>

#include "rtf/SpecialChars.h"
#include "rtf/reader/GroupCapture.h"
#include "rtf/reader/ReaderError.h"
#include "rtf/reader/RtfReader.h"
#include "rtf/reader/WordIndex.h"

namespace rtfqdoc {

namespace {

using namespace std::string_view_literals;

// Bytes that end a stretch of plain name: its end, markup, and bytes that
// are ignored.
constexpr ByteSet kNameStops = makeByteSet(";{\\\0\n\r"sv);

// The Mac character set's \fcharset value.
constexpr std::int32_t kMacCharset = 77;

bool isCharacterWord(WordKind kind) {
    return kind == WordKind::HexEscape || kind == WordKind::Special || kind == WordKind::Unicode;
}

// Told apart here rather than through the reader's word index: its lookup
// stays inlined in the body's hot loop, which a second caller would undo.
WordAction classify(const RtfControlWord& word, std::size_t nameLength) {
    const std::string_view name(word.name, nameLength);
    if (name == "'") return {WordKind::HexEscape, 0};
    if (name == "u") return {WordKind::Unicode, 0};
    if (name == "bin") return {WordKind::Bin, 0};
    for (std::uint8_t row = 0; kAnsiSpecialChars[row].keyword; ++row)
        if (name == kAnsiSpecialChars[row].keyword) return {WordKind::Special, row};
    return {};
}

}  // namespace

bool FontTableParser::wordIs(std::string_view name) const {
    return tokenizer_.nameLength() == name.size() && std::memcmp(word_.name, name.data(), name.size()) == 0;
}

int FontTableParser::read() {
    reader_.FontTableBegin();
    int depth = 1;
    while (depth > 0) {
        switch (tokenizer_.nextSignificant()) {
        case -1: return reader_.fail(ReaderError::EndInsideFontTable);
        case '\\':
            if (const int code = readEntry()) return code;
            break;
        case '{': ++depth; break;
        case '}': --depth; break;
        default: return reader_.fail(ReaderError::FontTableSyntax);
        }
    }
    reader_.FontTableEnd();
    return 0;
}

int FontTableParser::readEntry() {
    bool numbered = false;
    std::int32_t number = 0;
    // Without a \fcharset of its own a font's name is in the document's
    // character set.
    Entry entry{macDocument_, unicodeFallback_, 0};
    length_ = 0;
    GroupCapture nested(tokenizer_, reader_);
    // The words and groups before the name; a character word (\'e9, \{,
    // \u233 ...) is the name's first character.
    for (int c = '\\';; c = tokenizer_.nextSignificant()) {
        if (c < 0) return reader_.fail(ReaderError::EndInsideFontTable);
        if (c == '{') {
            if (const int code = discardNested(nested)) return code;
            continue;
        }
        if (c != '\\') {
            tokenizer_.pushBack(c);
            break;
        }
        if (!tokenizer_.readControlWord(word_)) return reader_.fail(ReaderError::UnreadableControlWord);
        const WordKind kind = classify(word_, tokenizer_.nameLength()).kind;
        if (isCharacterWord(kind)) {
            if (!numbered) return reader_.fail(ReaderError::FontTableSyntax);
            if (const int code = readNameWord(entry)) return code;
            break;
        }
        if (!numbered && word_.hasParameter && wordIs("f")) {
            numbered = true;
            number = word_.parameter;
        } else if (const int code = readOtherWord(entry, kind)) {
            return code;
        }
    }
    if (!numbered) return reader_.fail(ReaderError::FontTableSyntax);

    for (;;) {
        if (const int code = appendRaw(tokenizer_.takeRun(kNameStops), entry)) return code;
        const int c = tokenizer_.next();
        switch (c) {
        case -1: return reader_.fail(ReaderError::EndInsideFontTable);
        case ';':
            name_[length_] = '\0';
            reader_.FontTableEntry(number, name_);
            return 0;
        case '{':
            if (const int code = discardNested(nested)) return code;
            break;
        case '\\':
            if (!tokenizer_.readControlWord(word_)) return reader_.fail(ReaderError::UnreadableControlWord);
            if (const int code = readNameWord(entry)) return code;
            break;
        case '\0':
        case '\n':
        case '\r': break;
        default:
            if (const int code = appendCharacter(c, entry.mac, entry)) return code;
            break;
        }
    }
}

int FontTableParser::readNameWord(Entry& entry) {
    const WordAction action = classify(word_, tokenizer_.nameLength());
    if (!isCharacterWord(action.kind)) return readOtherWord(entry, action.kind);
    switch (action.kind) {
    case WordKind::HexEscape: {
        int code = 0;
        // A malformed escape yields no character, as in the text.
        if (tokenizer_.readHexEscape(code) != 0) return 0;
        return appendCharacter(code, entry.mac, entry);
    }
    case WordKind::Special:
        return appendCharacter((entry.mac ? kMacSpecialChars : kAnsiSpecialChars)[action.row].code, entry.mac, entry);
    default: break;
    }
    // \uN: inside a fallback it is one of the fallback's characters.
    if (entry.fallbackLeft > 0) {
        --entry.fallbackLeft;
        return 0;
    }
    const std::int32_t code = word_.parameter < 0 ? word_.parameter + 65536 : word_.parameter;
    const int byte = word_.hasParameter ? cp1252Byte(code) : -1;
    // A character the code page lacks is left to its fallback, which follows.
    if (byte < 0) return 0;
    if (const int result = appendCharacter(byte, false, entry)) return result;
    entry.fallbackLeft = entry.unicodeFallback > 0 ? entry.unicodeFallback : 0;
    return 0;
}

// A file that ends inside a group of an entry (\panose, \falt) ends inside
// the font table, and is told so.
int FontTableParser::discardNested(GroupCapture& nested) {
    const int code = nested.discard();
    if (code != 0 && reader_.failureCause() == ReaderError::EndInsideDestination)
        return reader_.fail(ReaderError::EndInsideFontTable);
    return code;
}

int FontTableParser::readOtherWord(Entry& entry, WordKind kind) {
    if (kind == WordKind::Bin) {
        // \bin data is not name and not markup.
        if (!word_.hasParameter || word_.parameter < 0) return 0;
        return tokenizer_.skipBytes(static_cast<std::uint32_t>(word_.parameter))
                   ? 0
                   : reader_.fail(ReaderError::EndInsideFontTable);
    }
    if (!word_.hasParameter) return 0;
    if (wordIs("fcharset")) entry.mac = word_.parameter == kMacCharset;
    if (wordIs("uc")) entry.unicodeFallback = word_.parameter;
    return 0;
}

int FontTableParser::appendRaw(std::span<const std::uint8_t> bytes, Entry& entry) {
    if (bytes.empty()) return 0;
    if (!entry.mac && entry.fallbackLeft == 0) {
        // The usual name: copied whole.
        if (bytes.size() > static_cast<std::size_t>(kMaxNameLength - length_))
            return reader_.fail(ReaderError::FontNameTooLong);
        std::memcpy(name_ + length_, bytes.data(), bytes.size());
        length_ += static_cast<int>(bytes.size());
        return 0;
    }
    for (const std::uint8_t byte : bytes)
        if (const int code = appendCharacter(byte, entry.mac, entry)) return code;
    return 0;
}

int FontTableParser::appendCharacter(int code, bool translate, Entry& entry) {
    if (entry.fallbackLeft > 0) {
        --entry.fallbackLeft;
        return 0;
    }
    if (translate && code >= 0x80) code = kMacToAnsi[code - 0x80];
    // A zero would end the name; the Mac table gives it for bytes that are
    // no character.
    if (code == 0) return 0;
    if (length_ == kMaxNameLength) return reader_.fail(ReaderError::FontNameTooLong);
    name_[length_++] = static_cast<char>(code);
    return 0;
}

}  // namespace rtfqdoc
