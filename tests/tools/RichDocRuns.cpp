// Prints the fonts, paragraphs and runs of a rich document file with their
// formats, for the check that holds our formatting against another reader:
//   F <name>                                        each font, in number order
//   C <number>                                      the highest text colour number
//                                                   a run uses (15: the colours ran out)
//   P <before> <after> <left> <first> <right> <alignment> <line spacing>
//                                                   at the start of each paragraph
//   R <flags> <font> <size> <colour> <highlight> <text>
//                                                   for each run of text
// Paragraph values are the format's own numbers: spacing in points, indents
// in units of 36 twips (signed), alignment 0 left, 1 centred, 2 right,
// 3 justified, and the line spacing byte. In a run, <flags> is "-" or the
// letters of the flags set (b bold, i italic, u underline, s strike-through,
// ^ superscript, _ subscript); <font> the font's number ("-" when the
// document names no such font); <size> half-points; <colour> and
// <highlight> RRGGBB from the document's colour table, "-" for the default
// colour and for no highlight. In names and text a backslash is written "\\"
// and a control byte (below 0x20, and 0x7F) "\xHH", so that an entry is
// always one line of code page 1252. Marker runs (pictures, bookmarks) are
// not text and are left out.
// Exit status 1 when the file is not a readable rich document.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "support/RichDocContent.h"

namespace {

using namespace rtfqdoc;

std::string flagLetters(std::uint8_t flags) {
    // Both script bits set read as superscript.
    if ((flags & richdoc::SuperscriptFlag) != 0) flags &= static_cast<std::uint8_t>(~richdoc::SubscriptFlag);
    static constexpr struct {
        std::uint8_t flag;
        char letter;
    } kLetters[] = {{richdoc::BoldFlag, 'b'},        {richdoc::ItalicFlag, 'i'},      {richdoc::UnderlineFlag, 'u'},
                    {richdoc::StrikeFlag, 's'},      {richdoc::SuperscriptFlag, '^'}, {richdoc::SubscriptFlag, '_'}};
    std::string letters;
    for (const auto& entry : kLetters) {
        if ((flags & entry.flag) != 0) letters += entry.letter;
    }
    return letters.empty() ? "-" : letters;
}

void appendEscaped(std::string& line, const std::string& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (char c : text) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b == '\\') {
            line += "\\\\";
        } else if (b < 0x20 || b == 0x7F) {
            line += "\\x";
            line += digits[b >> 4];
            line += digits[b & 15];
        } else {
            line += c;
        }
    }
}

// Entry 0 of the colour table is the default colour and entry 16 white;
// highlight n is entry 16 + n, so 16 also stands for no highlight.
std::string colour(const test::RichDocContent& content, unsigned entry) {
    static constexpr char digits[] = "0123456789ABCDEF";
    if (entry == 0 || entry == 16) return "-";
    std::string hex;
    for (unsigned k = 1; k <= 3; ++k) {
        const std::uint8_t b = content.colors[4 * entry + k];
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <rich document file>\n", argv[0]);
        return 2;
    }
    test::RichDocContent content = test::readRichDocContent(argv[1]);
    if (!content.read) return 1;
    std::string out;
    for (const std::string& font : content.fonts) {
        out += "F ";
        appendEscaped(out, font);
        out += '\n';
    }
    unsigned highestColour = 0;
    for (const test::RichDocContent::Paragraph& paragraph : content.paragraphs) {
        for (const test::RichDocContent::Run& run : paragraph.runs) {
            if (!run.marker()) highestColour = std::max(highestColour, run.format[2] & 0x0Fu);
        }
    }
    out += "C " + std::to_string(highestColour) + "\n";
    for (const test::RichDocContent::Paragraph& paragraph : content.paragraphs) {
        const richdoc::ParagraphFormat& f = paragraph.format;
        char line[64];
        std::snprintf(line, sizeof line, "P %u %u %d %d %d %u %u\n", f[0], f[1], static_cast<std::int8_t>(f[2]),
                      static_cast<std::int8_t>(f[3]), static_cast<std::int8_t>(f[4]), f[5] & richdoc::kAlignmentMask,
                      f[7]);
        out += line;
        for (const test::RichDocContent::Run& run : paragraph.runs) {
            if (run.marker() || run.text.empty()) continue;
            const richdoc::RunFormat& r = run.format;
            out += "R " + flagLetters(r[3]) + " " + (r[0] < content.fonts.size() ? std::to_string(r[0]) : "-") + " " +
                   std::to_string(r[1]) + " " + colour(content, r[2] & 0x0Fu) + " " +
                   colour(content, (r[2] >> 4) == 0 ? 0u : 16u + (r[2] >> 4)) + " ";
            appendEscaped(out, run.text);
            out += '\n';
        }
    }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
