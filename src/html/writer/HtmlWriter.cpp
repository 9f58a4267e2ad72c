/*
 * Renders writer operations as an HTML fragment. Text bytes are mapped through a 256-entry escape
 * table that is built on first use. Paragraph and run calls build their opening tags in the reused
 * tag_ buffer and set paragraphOpen_, runOpen_ and runClose_, so each element is closed before the
 * next one opens. raw is the only way to the stream, and every method returns false at the first
 * write that fails. Paragraph and run fields are turned into CSS lengths as tenths of a point.
 * Pictures are parsed from their RTF group and either inlined as base64 or replaced by a label.
 */
#include "html/writer/HtmlWriter.h"

#include <cstring>

#include "html/writer/PictureGroup.h"
#include "pdb/PalmHeader.h"

namespace rtfqdoc {

namespace {

using namespace richdoc;

// Code page 1252's bytes 0x80-0x9F; the five it leaves undefined show as
// U+FFFD, as do the control characters HTML does not allow in text.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Only 0x80-0x9F go through the table. Disallowed controls and DEL become U+FFFD. Every other
// byte, which is ASCII or 0xA0-0xFF, keeps its own value as a code point, because code page 1252
// matches Unicode there.
char32_t unicodeOf(std::uint8_t b) {
    if (b >= 0x80 && b <= 0x9F) return kWindows1252High[b - 0x80];
    if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) return 0xFFFD;
    return b;
}

// The escaped form of every byte, built once, so that text costs one lookup
// per byte.
struct EscapeTable {
    // The text written for each byte value.
    std::array<std::string, 256> forms;
    // True when a byte's form is the byte itself, so Write can copy a stretch of such bytes in one
    // call.
    std::array<bool, 256> plain;
};

EscapeTable buildEscapeTable() {
    EscapeTable table;
    for (std::size_t b = 0; b < 256; ++b) {
        std::string& form = table.forms[b];
        switch (b) {
        case '&': form = "&amp;"; break;
        case '<': form = "&lt;"; break;
        case '>': form = "&gt;"; break;
        case '"': form = "&quot;"; break;
        case '\'': form = "&#39;"; break;
        default: appendUtf8(form, unicodeOf(static_cast<std::uint8_t>(b)));
        }
        // For example, 'a' gives "a" and is plain, 0xE9 gives two UTF-8 bytes and is not plain,
        // and '&' gives "&amp;" and is not plain.
        table.plain[b] = form.size() == 1 && static_cast<std::size_t>(static_cast<unsigned char>(form[0])) == b;
    }
    return table;
}

const EscapeTable& escapes() {
    // Built once, on the first call, as a function-local static.
    static const EscapeTable table = buildEscapeTable();
    return table;
}

void appendEscaped(std::string& out, std::string_view text) {
    const EscapeTable& table = escapes();
    // Unlike Write, this does not turn line ends into <br>, so it suits attribute values such as
    // bookmark names.
    for (char c : text) out += table.forms[static_cast<unsigned char>(c)];
}

// A CSS string's content: letters, digits, space, hyphen and underscore as
// they are, text beyond ASCII as UTF-8, every other byte as a CSS escape, so
// that neither the string, the declaration nor the attribute can be closed
// from inside.
void appendCssString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == ' ' ||
                           b == '-' || b == '_';
        if (plain) {
            out.push_back(c);
        } else if (b >= 0x80) {
            appendUtf8(out, unicodeOf(b));
        } else {
            // A quote (0x22) becomes "\22 ". The trailing space ends the CSS escape, so a hex
            // digit that follows is not read as part of it.
            out.push_back('\\');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0xF]);
            out.push_back(' ');
        }
    }
}

// Tenths as a decimal: 36 -> "3.6", -18 -> "-1.8", 20 -> "2".
void appendTenths(std::string& out, long tenths) {
    if (tenths < 0) {
        out.push_back('-');
        tenths = -tenths;
    }
    // 36 gives "3" and then ".6". When the remainder is zero, no fraction is written.
    out += std::to_string(tenths / 10);
    if (tenths % 10) {
        out.push_back('.');
        out.push_back(static_cast<char>('0' + tenths % 10));
    }
}

void appendBase64(std::string& out, std::string_view data) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The exact size of the output: each 3 input bytes, rounded up, become 4 characters.
    out.reserve(out.size() + (data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto byte = [&data](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at])); };
    for (; i + 3 <= data.size(); i += 3) {
        const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kDigits[(group >> shift) & 0x3F]);
    }
    // The one or two bytes left over are padded with '='. "Ma" gives "TWE=", and "M" alone gives
    // "TQ==".
    const std::size_t left = data.size() - i;
    if (left) {
        const std::uint32_t group = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0);
        out.push_back(kDigits[group >> 18]);
        out.push_back(kDigits[(group >> 12) & 0x3F]);
        out.push_back(left == 2 ? kDigits[(group >> 6) & 0x3F] : '=');
        out.push_back('=');
    }
}

// A picture's dimension in points, from twips.
void appendTwipsAsPoints(std::string& out, std::int64_t twips) {
    // A twip is a twentieth of a point, so halving gives tenths. 1440 twips gives 720 tenths,
    // which is "72pt". An odd twip count is truncated.
    appendTenths(out, static_cast<long>(twips / 2));
    out += "pt";
}

constexpr const char* kAlignments[] = {"left", "center", "right", "justify"};

// The name shown for a picture the page cannot display.
const char* formatLabel(const std::string& format) {
    static constexpr struct {
        const char* format;
        const char* label;
    } kLabels[] = {{"emf", "EMF"}, {"wmf", "WMF"}, {"pict", "PICT"}, {"os2", "OS/2 metafile"}, {"bmp", "bitmap"}};
    for (const auto& entry : kLabels)
        if (format == entry.format) return entry.label;
    // Reached for any format not in the list, including an empty one.
    return "unknown";
}

}  // namespace

// colors_ starts as the default table and keeps it until WriteColorTable replaces it.
HtmlWriter::HtmlWriter(OutputStream* stream) : TextStreamWriter(stream), colors_(kDefaultColorTable) {}

bool HtmlWriter::raw(std::string_view text) {
    // Empty text succeeds without touching the stream. writeBytes returning -1 counts as failure.
    return text.empty() || stream_->writeBytes(text.data(), static_cast<unsigned>(text.size())) != -1;
}

bool HtmlWriter::PutChar(int c) {
    // Only the low byte is kept. It goes through Write, so it is escaped and counts as content
    // like any other text.
    const char byte = static_cast<char>(c & 0xFF);
    return Write(&byte, 1);
}

bool HtmlWriter::Write(const char* data, std::uint32_t length) {
    const EscapeTable& table = escapes();
    if (runOpen_ && length) paragraphHasContent_ = true;
    // plainStart marks the start of a stretch of bytes not yet written. The stretch is flushed
    // whenever a byte needs its escaped form or a break, and once more at the end. "a&b" becomes
    // raw("a"), raw("&amp;"), raw("b").
    std::uint32_t plainStart = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        // Outside a run, tab, CR and LF are plain and pass straight through as white space.
        if (table.plain[b] && !(runOpen_ && (b == '\n' || b == '\r'))) continue;
        if (!raw(std::string_view(data + plainStart, i - plainStart))) return false;
        plainStart = i + 1;
        if (!runOpen_ || (b != '\n' && b != '\r')) {
            if (!raw(table.forms[b])) return false;
            continue;
        }
        // A line end inside a run's text is a line break; a run's
        // white-space rule would otherwise show the line feed the
        // exporter writes before each paragraph mark as an extra line.
        if (b == '\r' && i + 1 < length && data[i + 1] == '\n') ++i, ++plainStart;
        // "\r\n" makes one <br>, and a lone \r or \n makes one each.
        if (!raw("<br>")) return false;
    }
    return raw(std::string_view(data + plainStart, length - plainStart));
}

// text must be NUL-terminated.
bool HtmlWriter::WriteString(const char* text) { return Write(text, static_cast<std::uint32_t>(std::strlen(text))); }

bool HtmlWriter::WriteDocumentHeader(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) { return true; }

bool HtmlWriter::WriteFontNames(const char*, std::uint16_t) { return true; }

bool HtmlWriter::BeginDocument() { return raw("<div class=\"rtfqdoc-document\">"); }

// Because of &&, Flush is called only if both closing writes succeeded.
bool HtmlWriter::EndDocument() { return closeParagraph() && raw("</div>\n") && Flush(); }

bool HtmlWriter::BeginFontTable() {
    // A second font table numbers its fonts from 0 again.
    fonts_.clear();
    return true;
}

bool HtmlWriter::AddFont(const char* name) {
    fonts_.emplace_back(name);
    return true;
}

bool HtmlWriter::WriteColorTable(const std::uint8_t* table, std::uint16_t length) {
    // A table that is too short is rejected and the current colours are kept. Only the first
    // kColorTableSize bytes are used.
    if (length < kColorTableSize) return false;
    std::memcpy(colors_.data(), table, kColorTableSize);
    return true;
}

// Each entry spans 4 bytes, and bytes 1-3 are written as hex while byte 0 is skipped. Entry 2
// reads bytes 9, 10 and 11 and produces "color:#rrggbb;".
void HtmlWriter::appendColor(const char* property, int entry) {
    static constexpr char kHex[] = "0123456789abcdef";
    tag_ += property;
    tag_ += ":#";
    for (int component = 1; component <= 3; ++component) {
        const std::uint8_t value = colors_[static_cast<std::size_t>(4 * entry + component)];
        tag_.push_back(kHex[value >> 4]);
        tag_.push_back(kHex[value & 0xF]);
    }
    tag_.push_back(';');
}

bool HtmlWriter::closeRun() {
    if (!runOpen_) return true;
    // The flag is cleared before writing, so a failed write is not followed by a second close.
    runOpen_ = false;
    return raw(runClose_);
}

bool HtmlWriter::closeParagraph() {
    if (!closeRun()) return false;
    if (!paragraphOpen_) return true;
    paragraphOpen_ = false;
    // Without text or a picture the paragraph gets a <br>, so "<p ...><br></p>".
    return raw(paragraphHasContent_ ? "</p>" : "<br></p>");
}

bool HtmlWriter::openParagraph(const std::uint8_t* format) {
    // Closing first keeps <p> elements from nesting.
    if (!closeParagraph()) return false;
    // Indents are stored in units of 36 twips (1.8 points), spacing in
    // points. Margins are always given: a browser's own <p> margins would
    // add space the document does not have.
    const ParagraphFields paragraph = ParagraphFields::unpack(format);
    // One unit is 18 tenths, so 2 units give "3.6pt". The margin shorthand runs top, right,
    // bottom, left.
    auto indentTenths = [](std::int8_t units) { return 18L * units; };
    tag_ = "<p style=\"margin:";
    appendTenths(tag_, 10L * paragraph.spaceBefore);
    tag_ += "pt ";
    appendTenths(tag_, indentTenths(paragraph.rightIndent));
    tag_ += "pt ";
    appendTenths(tag_, 10L * paragraph.spaceAfter);
    tag_ += "pt ";
    appendTenths(tag_, indentTenths(paragraph.leftIndent));
    tag_ += "pt;text-indent:";
    appendTenths(tag_, indentTenths(paragraph.firstLineIndent));
    tag_ += "pt;text-align:";
    tag_ += kAlignments[static_cast<int>(paragraph.alignment)];
    tag_ += ';';
    const long value = paragraph.lineSpacing;
    switch (paragraph.lineSpacingMode) {
        case LineSpacingMode::Automatic: break;
        case LineSpacingMode::Multiple:
            // Multiples count in half-lines.
            tag_ += "line-height:";
            // A lineSpacing of 3 half-lines gives 15 tenths, which is "line-height:1.5;", a
            // unitless multiplier.
            appendTenths(tag_, 5 * value);
            tag_ += ';';
            break;
        case LineSpacingMode::AtLeast:
        case LineSpacingMode::Exactly:
            // CSS has no "at least": the line is given the height asked for.
            tag_ += "line-height:";
            tag_ += std::to_string(value);
            tag_ += "pt;";
            break;
    }
    if (paragraph.pageBreakBefore) tag_ += "break-before:page;";
    if (paragraph.keepTogether) tag_ += "break-inside:avoid;";
    if (paragraph.keepWithNext) tag_ += "break-after:avoid;";
    // The tag always ends with the ';' after text-align or a later rule, so that ';' becomes the
    // closing quote of the style.
    tag_.back() = '"';
    // Zero means no outline level. The stored value is the level plus one, so level 0 gives
    // aria-level="1".
    if (const int level = paragraph.outlineLevelPlusOne) {
        tag_ += " role=\"heading\" aria-level=\"";
        tag_ += std::to_string(level);
        tag_ += '"';
    }
    tag_ += '>';
    paragraphOpen_ = true;
    paragraphHasContent_ = false;
    return raw(tag_);
}

bool HtmlWriter::EndParagraph() {
    // With no paragraph open, this writes an empty paragraph with the default format.
    if (!paragraphOpen_ && !openParagraph(ParagraphFormat{}.data())) return false;
    return closeParagraph();
}

bool HtmlWriter::SetParagraphFormat(const std::uint8_t* format) { return openParagraph(format); }

bool HtmlWriter::BeginRun(const std::uint8_t* format, std::uint16_t) {
    if (!closeRun()) return false;
    if (!paragraphOpen_ && !openParagraph(ParagraphFormat{}.data())) return false;
    // Runs of spaces and tabs are part of the text. Set on the run, not the
    // paragraph, so that the line feeds a producer writes between runs stay
    // the white space they are in RTF.
    const RunFields run = RunFields::unpack(format);
    tag_ = "<span style=\"white-space:pre-wrap;";
    // A font number past the table leaves out font-family instead of failing.
    if (run.font < fonts_.size()) {
        tag_ += "font-family:'";
        appendCssString(tag_, fonts_[run.font]);
        tag_ += "';";
    }
    // A zero size would hide the text; the reader's default size shows it.
    if (run.halfPoints) {
        tag_ += "font-size:";
        // Half-points times 5 give tenths, so 24 gives "12pt".
        appendTenths(tag_, 5L * run.halfPoints);
        tag_ += "pt;";
    }
    if (run.color) appendColor("color", run.color);
    // Highlight colours start at entry 16, so highlight 3 reads entry 19.
    if (run.highlight) appendColor("background-color", 16 + run.highlight);
    // The tag always ends with a ';', at least the one after pre-wrap, which becomes the closing
    // quote.
    tag_.back() = '"';
    tag_ += '>';
    runClose_.clear();
    static constexpr struct {
        bool RunFields::*on;
        const char* open;
        const char* close;
    } kFlags[] = {
        {&RunFields::bold, "<b>", "</b>"},       {&RunFields::italic, "<i>", "</i>"},
        {&RunFields::underline, "<u>", "</u>"},  {&RunFields::strike, "<s>", "</s>"},
        {&RunFields::superscript, "<sup>", "</sup>"}, {&RunFields::subscript, "<sub>", "</sub>"},
    };
    for (const auto& entry : kFlags) {
        // Superscript wins over subscript, as in the RTF the document came from.
        if (entry.on == &RunFields::subscript && run.superscript) continue;
        if (run.*entry.on) {
            tag_ += entry.open;
            // Each closing tag is put in front, so bold and italic open as "<b><i>" and close as
            // "</i></b></span>".
            runClose_.insert(0, entry.close);
        }
    }
    runClose_ += "</span>";
    runOpen_ = true;
    return raw(tag_);
}

bool HtmlWriter::AddBookmark(const char* name) {
    if (!closeRun()) return false;
    if (!paragraphOpen_ && !openParagraph(ParagraphFormat{}.data())) return false;
    tag_ = "<a class=\"rtfqdoc-bookmark\" data-name=\"";
    // The name is escaped with the same table as text, so it cannot close the data-name attribute.
    appendEscaped(tag_, name);
    tag_ += "\"></a>";
    return raw(tag_);
}

bool HtmlWriter::AddPicture(const char*, const char* data, std::uint32_t length) {
    if (!closeRun()) return false;
    if (!paragraphOpen_ && !openParagraph(ParagraphFormat{}.data())) return false;
    // A picture counts as content, so the paragraph gets no extra <br>.
    paragraphHasContent_ = true;
    const PictureGroup picture = readPictureGroup(std::string_view(data, length));
    std::string html;
    if (picture.format == "png" || picture.format == "jpeg" || picture.format == "gif") {
        html = "<img class=\"rtfqdoc-picture\" alt=\"";
        html += picture.format == "png" ? "PNG" : picture.format == "jpeg" ? "JPEG" : "GIF";
        html += " picture\"";
        // The size is set only when both dimensions are positive; otherwise the picture's own size
        // applies.
        if (picture.widthTwips > 0 && picture.heightTwips > 0) {
            html += " style=\"width:";
            appendTwipsAsPoints(html, picture.widthTwips);
            html += ";height:";
            appendTwipsAsPoints(html, picture.heightTwips);
            html += '"';
        }
        html += " src=\"data:image/";
        html += picture.format;
        html += ";base64,";
        appendBase64(html, picture.data);
        html += "\">";
    } else {
        html = "<span class=\"rtfqdoc-picture\" data-format=\"";
        // An empty format is reported as "unknown".
        html += picture.format.empty() ? "unknown" : picture.format;
        html += "\">[";
        html += formatLabel(picture.format);
        html += " picture]</span>";
    }
    return raw(html);
}

}  // namespace rtfqdoc
