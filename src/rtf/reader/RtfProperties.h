#pragma once
#include <cstdint>

namespace rtfqdoc {

// The formatting state the RTF reader keeps, group by group. The records are
// plain data: the group stack saves and restores them byte by byte, so they
// stay trivially copyable.

struct CharProps {
    std::uint8_t bold = 0;
    std::uint8_t underline = 0;
    std::uint8_t italic = 0;
    std::uint8_t strike = 0;
    std::int32_t fontSize = 24;  // half-points
    std::int32_t font = 0;       // number given by the font table
    std::uint8_t superSub = 0;   // 0 normal, 1 superscript, 2 subscript
    std::int32_t textColor = 0;  // colour-table index
    std::int32_t highlight = 0;  // \highlight number
    std::uint8_t hidden = 0;     // \v: the text is not part of the document
    // \uc: how many characters of fallback follow a \u escape. Scoped by
    // groups like the properties above, but \plain leaves it alone.
    std::int32_t unicodeFallback = 1;

    bool operator==(const CharProps&) const = default;
};

struct ParaProps {
    std::int32_t leftIndent = 0;  // twips
    std::int32_t rightIndent = 0;
    std::int32_t firstLineIndent = 0;
    std::uint8_t alignment = 0;  // 0 left, 1 right, 2 centred, 3 justified
    std::int32_t spaceBefore = 0;
    std::int32_t spaceAfter = 0;
    std::int32_t style = 0;
    std::uint8_t pageBreakBefore = 0;
    std::uint8_t keepTogether = 0;
    std::uint8_t keepWithNext = 0;
    std::int32_t lineSpacing = 0;  // RTF sl value
    std::uint8_t lineSpacingMultiple = 0;
    std::int32_t outlineLevel = 0;

    bool operator==(const ParaProps&) const = default;
};

struct SectionProps {
    static constexpr std::uint8_t kNoBreak = 0;
    static constexpr std::uint8_t kPageBreak = 4;

    std::int32_t columns = 0;
    // 0 none, 1 column, 2 even, 3 odd, 4 page. A section that names no kind
    // starts on a new page, as RTF defines it (\sectd sets it back).
    std::uint8_t breakKind = kPageBreak;
    std::int32_t pageNumberX = 0;
    std::int32_t pageNumberY = 0;
    std::uint8_t pageNumberFormat = 0;  // 0 decimal, 1 I, 2 i, 3 A, 4 a

    bool operator==(const SectionProps&) const = default;
};

struct DocProps {
    std::int32_t paperWidth = 0;
    std::int32_t paperHeight = 0;
    std::int32_t leftMargin = 0;
    std::int32_t topMargin = 0;
    std::int32_t rightMargin = 0;
    std::int32_t bottomMargin = 0;
    std::int32_t firstPageNumber = 0;
    std::uint8_t facingPages = 0;
    std::uint8_t landscape = 0;
    std::uint8_t charset = 0;  // 0 ANSI, 1 Mac

    bool operator==(const DocProps&) const = default;
};

// The four current records; a group saves and restores all of them.
struct RtfProperties {
    CharProps character;
    ParaProps paragraph;
    SectionProps section;
    DocProps document;

    bool operator==(const RtfProperties&) const = default;
};

}  // namespace rtfqdoc
