// Prints the paragraphs and runs of a rich document file with their character
// flags, for the check that holds our formatting against another reader:
//   P                  at the start of each paragraph
//   R <flags> <text>   for each run of text, in code page 1252
// <flags> is "-" or the letters of the flags set: b bold, i italic,
// u underline, s strike-through, ^ superscript, _ subscript. In <text> a
// backslash is written "\\" and a control byte (below 0x20, and 0x7F) "\xHH",
// so that a run is always one line. Marker runs (pictures, bookmarks) are not
// text and are left out.
// Exit status 1 when the file is not a readable rich document.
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

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <rich document file>\n", argv[0]);
        return 2;
    }
    test::RichDocContent content = test::readRichDocContent(argv[1]);
    if (!content.read) return 1;
    std::string out;
    for (const test::RichDocContent::Paragraph& paragraph : content.paragraphs) {
        out += "P\n";
        for (const test::RichDocContent::Run& run : paragraph.runs) {
            if (run.marker() || run.text.empty()) continue;
            out += "R " + flagLetters(run.format[3]) + " ";
            appendEscaped(out, run.text);
            out += '\n';
        }
    }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
