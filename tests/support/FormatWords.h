#pragma once
#include <cstdio>
#include <string>

#include "doc/RichDocFormat.h"

namespace rtfqdoc::test {

// Packed formats in words, for goldens and dumps that a reader can check
// without decoding bits. Fields at their default value are left out, except
// a text run's size, which every run states.
//
//   run:       bold italic underline strike super sub font=2 size=12pt
//              colour=3 highlight=5; picture=7 for a picture marker,
//              "bookmark" before the fields of a bookmark marker,
//              marker=9F for an undefined one
//   paragraph: centred|right|justified left=0.5in first=-0.25in right=0in
//              before=6pt after=12pt page-break keep-together keep-with-next
//              style=3 line=1.5x|line>=18pt|line=18pt outline=N (the level,
//              one less than the stored value)
//
// The words are exact: a format whose bits the fields do not carry (bits
// the format keeps 0) ends with raw=<hex bytes>. An empty description is
// "plain".
namespace words {

inline std::string hex(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    char buffer[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, "%02X", bytes[i]);
        text += buffer;
    }
    return text;
}

inline void add(std::string& out, const std::string& word) {
    if (!out.empty()) out += ' ';
    out += word;
}

// A length in 1/40 inch as inches with no trailing zeros.
inline std::string inches(int units) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.3f", units / 40.0);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

// A count of halves: 3 is "1.5".
inline std::string halves(int count) { return std::to_string(count / 2) + (count % 2 ? ".5" : ""); }

}  // namespace words

inline std::string describeRun(const richdoc::RunFormat& format) {
    using namespace richdoc;
    const RunFields run = RunFields::unpack(format);
    std::string out;
    switch (run.kind) {
        case RunKind::Text:
            if (run.bold) words::add(out, "bold");
            if (run.italic) words::add(out, "italic");
            if (run.underline) words::add(out, "underline");
            if (run.strike) words::add(out, "strike");
            if (run.superscript) words::add(out, "super");
            if (run.subscript) words::add(out, "sub");
            break;
        case RunKind::Picture: words::add(out, "picture=" + std::to_string(run.picture)); break;
        case RunKind::Bookmark: words::add(out, "bookmark"); break;
        default: words::add(out, "marker=" + words::hex(&format[3], 1)); break;
    }
    if (run.kind != RunKind::Picture) {
        if (run.font != 0) words::add(out, "font=" + std::to_string(run.font));
        words::add(out, "size=" + words::halves(run.halfPoints) + "pt");
    }
    if (run.color != 0) words::add(out, "colour=" + std::to_string(run.color));
    if (run.highlight != 0) words::add(out, "highlight=" + std::to_string(run.highlight));
    if (run.pack() != format) words::add(out, "raw=" + words::hex(format.data(), format.size()));
    return out;
}

inline std::string describeParagraph(const richdoc::ParagraphFormat& format) {
    using namespace richdoc;
    const ParagraphFields paragraph = ParagraphFields::unpack(format);
    std::string out;
    switch (paragraph.alignment) {
        case Alignment::Left: break;
        case Alignment::Centered: words::add(out, "centred"); break;
        case Alignment::Right: words::add(out, "right"); break;
        case Alignment::Justified: words::add(out, "justified"); break;
    }
    if (paragraph.leftIndent) words::add(out, "left=" + words::inches(paragraph.leftIndent) + "in");
    if (paragraph.firstLineIndent) words::add(out, "first=" + words::inches(paragraph.firstLineIndent) + "in");
    if (paragraph.rightIndent) words::add(out, "right=" + words::inches(paragraph.rightIndent) + "in");
    if (paragraph.spaceBefore) words::add(out, "before=" + std::to_string(paragraph.spaceBefore) + "pt");
    if (paragraph.spaceAfter) words::add(out, "after=" + std::to_string(paragraph.spaceAfter) + "pt");
    if (paragraph.pageBreakBefore) words::add(out, "page-break");
    if (paragraph.keepTogether) words::add(out, "keep-together");
    if (paragraph.keepWithNext) words::add(out, "keep-with-next");
    if (paragraph.style) words::add(out, "style=" + std::to_string(paragraph.style));
    const std::string value = std::to_string(paragraph.lineSpacing);
    switch (paragraph.lineSpacingMode) {
        case LineSpacingMode::Automatic:
            if (paragraph.lineSpacing) words::add(out, "line=auto(" + value + ")");
            break;
        case LineSpacingMode::Multiple: words::add(out, "line=" + words::halves(paragraph.lineSpacing) + "x"); break;
        case LineSpacingMode::AtLeast: words::add(out, "line>=" + value + "pt"); break;
        case LineSpacingMode::Exactly: words::add(out, "line=" + value + "pt"); break;
    }
    if (paragraph.outlineLevelPlusOne) words::add(out, "outline=" + std::to_string(paragraph.outlineLevelPlusOne - 1));
    if (paragraph.pack() != format) words::add(out, "raw=" + words::hex(format.data(), format.size()));
    return out.empty() ? "plain" : out;
}

}  // namespace rtfqdoc::test
