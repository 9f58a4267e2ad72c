/*
 * Writes a rich document as RTF text to an output stream. Document text is escaped byte by byte
 * through a 256-entry table. That table is built once from the ANSI special-character keywords.
 * Formatting keywords and group pieces come from the emitter and are written unescaped. BeginRun
 * and SetParagraphFormat unpack the packed run and paragraph formats and chain the single-word
 * setters, stopping at the first failed write. The RTF colour table is laid out so that highlight
 * numbers and text colours shifted by 16 index it directly.
 */
#include "rtf/writer/RtfWriter.h"

#include <array>
#include <cstring>

#include "doc/RichDocFormat.h"
#include "rtf/SpecialChars.h"
#include "rtf/writer/RawRtf.h"

namespace rtfqdoc {

namespace {

// The escaped form of one byte; length 0 means the byte goes out as it is.
struct Escape {
    // Number of valid bytes in text; text is not zero-terminated and is always written with this
    // count.
    std::uint8_t length = 0;
    char text[14] = {};
};

struct EscapeTable {
    std::array<Escape, 256> forms;
    // Whether the byte has an escaped form. Write scans whole stretches of
    // text with this alone: one byte per entry instead of a 15-byte stride.
    std::array<bool, 256> escaped;
};

// Built once from the ANSI special-character table, so that the per-byte
// work of PutChar and Write is one lookup.
EscapeTable buildEscapeTable() {
    static constexpr char kHex[] = "0123456789abcdef";
    EscapeTable table{};
    for (std::size_t b = 0; b < 256; ++b) {
        Escape& e = table.forms[b];
        const char* keyword = SpecialCharKeyword(static_cast<int>(b), kAnsiSpecialChars);
        // Tested before the keyword lookup, so these three always get a plain backslash prefix,
        // whatever the special-character table says.
        if (b == '\\' || b == '{' || b == '}') {
            e.text[0] = '\\';
            e.text[1] = static_cast<char>(b);
            e.length = 2;
        } else if (keyword) {
            std::size_t n = std::strlen(keyword);
            e.text[0] = '\\';
            std::memcpy(e.text + 1, keyword, n);
            e.text[n + 1] = ' ';
            e.length = static_cast<std::uint8_t>(n + 2);
        } else if (b > 0x7F) {
            e.text[0] = '\\';
            e.text[1] = '\'';
            e.text[2] = kHex[b >> 4];
            e.text[3] = kHex[b & 0xF];
            e.length = 4;
        }
        table.escaped[b] = e.length != 0;
    }
    return table;
}

// The function-local static is built on the first call only; C++ makes that first initialization
// safe across threads.
const EscapeTable& escapes() {
    static const EscapeTable table = buildEscapeTable();
    return table;
}

// The first byte from p on that has an escaped form, or end. Text is mostly
// plain: four bytes are tested per step, with one branch.
const unsigned char* nextEscaped(const unsigned char* p, const unsigned char* end,
                                 const std::array<bool, 256>& escaped) {
    // | on the lookups as ints, not ||: one branch for the four.
    while (end - p >= 4 && !(static_cast<int>(escaped[p[0]]) | static_cast<int>(escaped[p[1]]) |
                             static_cast<int>(escaped[p[2]]) | static_cast<int>(escaped[p[3]])))
        p += 4;
    while (p < end && !escaped[*p]) ++p;
    // Equals end when no byte in the range needs escaping.
    return p;
}

// Limits the name before escaping, so the written name can be longer than this.
constexpr std::size_t kMaxBookmarkName = 255;

}  // namespace

RtfWriter::RtfWriter(OutputStream* stream, bool escape)
    : TextStreamWriter(stream), emitter_(&ownEmitter_), escape_(escape) {}

RtfWriter::~RtfWriter() = default;

// The mask maps a negative char value to its byte, so -23 looks up entry 0xE9.
bool RtfWriter::PutChar(int c) {
    const int b = c & 0xFF;
    if (escape_) {
        const Escape& e = escapes().forms[static_cast<std::size_t>(b)];
        if (e.length) return stream_->writeBytes(e.text, e.length) != -1;
    }
    return stream_->putByte(b) != -1;
}

// With escaping on, the output alternates between plain stretches and single escaped bytes. For
// "a{b", "a" is written, then "\{", then "b", and the result is true. An empty input makes no
// stream call and returns true.
bool RtfWriter::Write(const char* data, std::uint32_t length) {
    if (!escape_) return length == 0 || stream_->writeBytes(data, length) != -1;
    const EscapeTable& table = escapes();
    const auto* plain = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* const end = plain + length;
    for (;;) {
        const unsigned char* at = nextEscaped(plain, end, table.escaped);
        // The at > plain test skips zero-length writes when two escaped bytes are adjacent.
        if (at > plain && stream_->writeBytes(plain, static_cast<unsigned>(at - plain)) == -1) return false;
        if (at == end) return true;
        const Escape& e = table.forms[*at];
        if (stream_->writeBytes(e.text, e.length) == -1) return false;
        plain = at + 1;
    }
}

// text must be non-null, since strlen reads it.
bool RtfWriter::WriteString(const char* text) {
    return Write(text, static_cast<std::uint32_t>(std::strlen(text)));
}

bool RtfWriter::WriteDocumentHeader(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    return WriteRaw(emitter_->DocumentOpen());
}

// The order matters: the opening group first, then \ansi or \mac from characterSet, then \ansicpg
// with codePage. The && chain stops at the first failed write.
bool RtfWriter::BeginDocument() {
    return WriteRaw(emitter_->DocumentOpen()) && WriteRaw(ownEmitter_.CharsetWord(characterSet).Text()) &&
           WriteRaw(ownEmitter_.SetWordNumber("ansicpg", codePage).Text());
}

// Flush runs only when the closing text was written.
bool RtfWriter::EndDocument() { return WriteRaw(emitter_->DocumentClose()) && Flush(); }

bool RtfWriter::BeginFontTable() { return WriteRaw(emitter_->FontTableOpen()); }

bool RtfWriter::EndFontTable() { return WriteRaw(emitter_->FontTableClose()); }

// The flag is set before the write, so a run after a failed AddFont still names its font.
bool RtfWriter::AddFont(const char* name) {
    fontsWritten_ = true;
    return WriteRaw(emitter_->FontEntry(name));
}

bool RtfWriter::WriteFontNames(const char*, std::uint16_t) { return true; }

// When isWholeGroup rejects the text, the || makes the result true without writing anything.
bool RtfWriter::SetStyleSheet(const char* rtfText) { return !isWholeGroup(rtfText) || WriteRaw(rtfText); }

bool RtfWriter::SetDocumentInfo(const char* rtfText) { return !isWholeGroup(rtfText) || WriteRaw(rtfText); }

bool RtfWriter::BeginColorTable() { return WriteRaw(emitter_->ColorTableOpen()); }

bool RtfWriter::EndColorTable() { return WriteRaw(emitter_->ColorTableClose()); }

bool RtfWriter::AddColor(int red, int green, int blue) { return WriteRaw(emitter_->ColorEntry(red, green, blue)); }

// Entry i is read at bytes 4*i to 4*i+3, and its first byte is skipped: entry 17 gives red, green
// and blue from bytes 69, 70 and 71. Entry 31 ends at byte 127.
bool RtfWriter::WriteColorTable(const std::uint8_t* table, std::uint16_t) {
    // RTF order: highlights 1-7, white, highlights 8-15, then the text
    // colours, so that \highlightN and \cf(c + 16) find them.
    auto addEntries = [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            const std::uint8_t* entry = table + 4 * i;
            if (!AddColor(entry[1], entry[2], entry[3])) return false;
        }
        return true;
    };
    // ColorTableOpen already ends in ";", which is the empty entry 0 (automatic). The 7 + 1 + 8 +
    // 15 entries that follow then fill indices 1 to 31.
    BeginColorTable();
    // The first failing AddColor stops the table unclosed.
    if (!addEntries(17, 23) || !AddColor(255, 255, 255) || !addEntries(24, 31) || !addEntries(1, 15))
        return false;
    EndColorTable();
    return true;
}

bool RtfWriter::SetBold(bool on) { return WriteRaw(emitter_->BoldWord(on).Text()); }
bool RtfWriter::SetItalic(bool on) { return WriteRaw(emitter_->ItalicWord(on).Text()); }
bool RtfWriter::SetUnderline(bool on) { return WriteRaw(emitter_->UnderlineWord(on).Text()); }
bool RtfWriter::SetStrikeout(bool on) { return WriteRaw(emitter_->StrikeWord(on).Text()); }
bool RtfWriter::SetSuperscript(bool on) { return WriteRaw(emitter_->SuperWord(on).Text()); }
bool RtfWriter::SetSubscript(bool on) { return WriteRaw(emitter_->SubWord(on).Text()); }
bool RtfWriter::SetColor(int index) { return WriteRaw(emitter_->ColorWord(index).Text()); }
bool RtfWriter::SetHighlight(int number) { return WriteRaw(emitter_->HighlightWord(number).Text()); }
// The font is written before the size, and no size is written when the font write fails.
bool RtfWriter::SetFontAndSize(int font, int halfPoints) { return SetFont(font) && SetFontSize(halfPoints); }
bool RtfWriter::SetFontSize(int halfPoints) { return WriteRaw(emitter_->FontSizeWord(halfPoints).Text()); }
bool RtfWriter::SetFont(int position) { return WriteRaw(emitter_->FontWord(position).Text()); }
bool RtfWriter::EndParagraph() { return WriteRaw(emitter_->ParWord().Text()); }
// Bypasses PutChar's escaping; the parameter is ignored.
bool RtfWriter::WriteNewline(int) { return stream_->putByte('\n') != -1; }
bool RtfWriter::ResetParagraphFormat() { return WriteRaw(emitter_->PardWord().Text()); }
bool RtfWriter::SetStyle(int styleNumber) {
    return styleNumber == 0 || WriteRaw(emitter_->StyleWord(styleNumber).Text());
}
bool RtfWriter::SetAlignment(int alignment) { return WriteRaw(emitter_->AlignWord(alignment).Text()); }
bool RtfWriter::SetSpaceBefore(std::int16_t twips) { return WriteRaw(emitter_->SpaceBeforeWord(twips).Text()); }
bool RtfWriter::SetSpaceAfter(std::int16_t twips) { return WriteRaw(emitter_->SpaceAfterWord(twips).Text()); }
bool RtfWriter::SetLeftIndent(std::int16_t twips) { return WriteRaw(emitter_->LeftIndentWord(twips).Text()); }
bool RtfWriter::SetRightIndent(std::int16_t twips) { return WriteRaw(emitter_->RightIndentWord(twips).Text()); }
bool RtfWriter::SetFirstLineIndent(std::int16_t twips) {
    return WriteRaw(emitter_->FirstIndentWord(twips).Text());
}
bool RtfWriter::SetPageBreakBefore(bool on) { return !on || WriteRaw(emitter_->PageBreakBeforeWord().Text()); }
bool RtfWriter::SetKeepTogether(bool on) { return !on || WriteRaw(emitter_->KeepWord().Text()); }
bool RtfWriter::SetKeepWithNext(bool on) { return !on || WriteRaw(emitter_->KeepNextWord().Text()); }
bool RtfWriter::SetLineSpacing(std::int16_t twips) { return WriteRaw(emitter_->LineSpacingWord(twips).Text()); }
// on writes \slmult1 and off writes \slmult0; SetLineSpacing gives the value this multiplier
// applies to.
bool RtfWriter::SetLineSpacingMultiple(bool on) { return WriteRaw(emitter_->LineMultipleWord(on ? 1 : 0).Text()); }
bool RtfWriter::SetOutlineLevel(int level) { return WriteRaw(emitter_->OutlineLevelWord(level).Text()); }
bool RtfWriter::PageBreak() { return WriteRaw(emitter_->PageWord().Text()); }

// The length check comes before any write, so a refused name leaves the stream untouched.
bool RtfWriter::AddBookmark(const char* name) {
    const std::string_view plain(name);
    if (plain.size() > kMaxBookmarkName) return false;
    // Composed whole and written with one call, as a formatted write would.
    // The name is escaped: a brace in it would end the group early.
    std::string& text = scratch_;
    text.assign("{\\*\\bkmkstart ");
    appendEscapedName(text, plain);
    text.append("}{\\*\\bkmkend ");
    appendEscapedName(text, plain);
    text.push_back('}');
    return stream_->writeString(text.c_str()) != -1;
}

// data carries a length and need not be zero-terminated, so it goes out through WriteRawBytes
// rather than WriteRaw.
bool RtfWriter::AddPicture(const char*, const char* data, std::uint32_t length) {
    return !isWholeGroup(std::string_view(data, length)) || WriteRawBytes(data, length);
}

bool RtfWriter::WriteAttachment(std::uint8_t, richdoc::AttachmentKind, const char*, std::uint32_t) { return true; }

bool RtfWriter::BeginRun(const std::uint8_t* format, std::uint16_t) {
    const richdoc::RunFields run = richdoc::RunFields::unpack(format);
    // The same && pattern applies to every step below: the first false return ends the run header,
    // and the words already written stay in the output.
    if (fontsWritten_ && !SetFont(run.font)) return false;
    if (!SetBold(run.bold) || !SetUnderline(run.underline) || !SetItalic(run.italic) || !SetStrikeout(run.strike))
        return false;
    // No superscript and no subscript writes an explicit \nosupersub, so a super or sub state from
    // an earlier run does not carry over.
    bool superSub;
    // A run marked both ways reads as superscript.
    if (!run.superscript && !run.subscript)
        superSub = stream_->writeString(emitter_->NoSuperSubWord().Text()) != -1;
    else if (run.superscript)
        superSub = SetSuperscript(true);
    else
        superSub = SetSubscript(true);
    if (!superSub || !SetFontSize(run.halfPoints)) return false;
    // Text colours follow the 16 highlight entries in the RTF colour table.
    return SetColor(run.color ? run.color + 16 : 0) && SetHighlight(run.highlight);
}

bool RtfWriter::SetParagraphFormat(const std::uint8_t* format) {
    using namespace richdoc;
    const ParagraphFields paragraph = ParagraphFields::unpack(format);
    // Every value fits 16 bits: the fields are bytes and the units at most
    // 120 twips.
    const auto indent = [](std::int8_t units) { return static_cast<std::int16_t>(twipsFromIndentUnits(units)); };
    const auto spacing = [](std::uint8_t points) { return static_cast<std::int16_t>(twipsFromPoints(points)); };
    // \pard goes first so nothing from the previous paragraph's format survives; every later word
    // then sets a value afresh.
    if (!ResetParagraphFormat() || !SetStyle(paragraph.style) || !SetAlignment(static_cast<int>(paragraph.alignment)) ||
        !SetFirstLineIndent(indent(paragraph.firstLineIndent)) || !SetLeftIndent(indent(paragraph.leftIndent)) ||
        !SetRightIndent(indent(paragraph.rightIndent)) || !SetSpaceBefore(spacing(paragraph.spaceBefore)) ||
        !SetSpaceAfter(spacing(paragraph.spaceAfter)) || !SetPageBreakBefore(paragraph.pageBreakBefore) ||
        !SetKeepTogether(paragraph.keepTogether) || !SetKeepWithNext(paragraph.keepWithNext))
        return false;
    // A zero byte means no outline level. A stored 3 writes \outlinelevel2.
    if (paragraph.outlineLevelPlusOne && !SetOutlineLevel(paragraph.outlineLevelPlusOne - 1)) return false;
    int twips = 0;
    switch (paragraph.lineSpacingMode) {
        // Automatic spacing writes neither \sl nor \slmult, so the default spacing left by \pard
        // applies.
        case LineSpacingMode::Automatic: return true;
        case LineSpacingMode::Multiple: twips = twipsFromHalfLines(paragraph.lineSpacing); break;
        case LineSpacingMode::AtLeast: twips = twipsFromPoints(paragraph.lineSpacing); break;
        // A negative \sl is RTF's exact line spacing, while a positive one means at least that
        // much.
        case LineSpacingMode::Exactly: twips = -twipsFromPoints(paragraph.lineSpacing); break;
    }
    return SetLineSpacing(static_cast<std::int16_t>(twips)) &&
           SetLineSpacingMultiple(paragraph.lineSpacingMode == LineSpacingMode::Multiple);
}

// Virtual, like WriteRawBytes, so a subclass can redirect the unescaped output. BeginRun's
// \nosupersub, AddBookmark, PutChar and WriteNewline write to stream_ directly and do not pass
// through here.
bool RtfWriter::WriteRaw(const char* text) { return stream_->writeString(text) != -1; }

bool RtfWriter::WriteRawBytes(const char* data, std::uint32_t length) {
    return stream_->writeBytes(data, length) != -1;
}

}  // namespace rtfqdoc
