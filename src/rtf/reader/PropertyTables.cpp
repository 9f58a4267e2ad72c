#include "rtf/reader/PropertyTables.h"

#include <cstddef>
#include <cstring>

namespace rtfqdoc {

namespace {
using enum PropertyGroup;
using enum Announcement;

constexpr PropertyAction byteField(PropertyGroup group, std::size_t offset) {
    return {PropertyActionKind::Byte, group, static_cast<std::uint16_t>(offset)};
}
constexpr PropertyAction integerField(PropertyGroup group, std::size_t offset) {
    return {PropertyActionKind::Integer, group, static_cast<std::uint16_t>(offset)};
}
constexpr PropertyAction resetRecord(PropertyGroup group) { return {PropertyActionKind::Reset, group, 0}; }
}  // namespace

constexpr PropertyAction kPropertyActions[] = {
    byteField(Character, offsetof(CharProps, bold)),
    byteField(Character, offsetof(CharProps, italic)),
    byteField(Character, offsetof(CharProps, underline)),
    byteField(Character, offsetof(CharProps, strike)),
    integerField(Paragraph, offsetof(ParaProps, leftIndent)),
    integerField(Paragraph, offsetof(ParaProps, rightIndent)),
    integerField(Paragraph, offsetof(ParaProps, firstLineIndent)),
    integerField(Section, offsetof(SectionProps, columns)),
    integerField(Section, offsetof(SectionProps, pageNumberX)),
    integerField(Section, offsetof(SectionProps, pageNumberY)),
    integerField(Document, offsetof(DocProps, paperWidth)),
    integerField(Document, offsetof(DocProps, paperHeight)),
    integerField(Document, offsetof(DocProps, leftMargin)),
    integerField(Document, offsetof(DocProps, rightMargin)),
    integerField(Document, offsetof(DocProps, topMargin)),
    integerField(Document, offsetof(DocProps, bottomMargin)),
    integerField(Document, offsetof(DocProps, firstPageNumber)),
    byteField(Section, offsetof(SectionProps, breakKind)),
    byteField(Section, offsetof(SectionProps, pageNumberFormat)),
    byteField(Document, offsetof(DocProps, facingPages)),
    byteField(Document, offsetof(DocProps, landscape)),
    byteField(Paragraph, offsetof(ParaProps, alignment)),
    resetRecord(Paragraph),
    resetRecord(Character),
    resetRecord(Section),
    integerField(Paragraph, offsetof(ParaProps, spaceBefore)),
    integerField(Paragraph, offsetof(ParaProps, spaceAfter)),
    integerField(Character, offsetof(CharProps, fontSize)),
    integerField(Character, offsetof(CharProps, font)),
    byteField(Character, offsetof(CharProps, superSub)),
    byteField(Document, offsetof(DocProps, charset)),
    integerField(Paragraph, offsetof(ParaProps, style)),
    byteField(Paragraph, offsetof(ParaProps, pageBreakBefore)),
    byteField(Paragraph, offsetof(ParaProps, keepTogether)),
    byteField(Paragraph, offsetof(ParaProps, keepWithNext)),
    integerField(Character, offsetof(CharProps, textColor)),
    integerField(Character, offsetof(CharProps, highlight)),
    integerField(Paragraph, offsetof(ParaProps, lineSpacing)),
    byteField(Paragraph, offsetof(ParaProps, lineSpacingMultiple)),
    integerField(Paragraph, offsetof(ParaProps, outlineLevel)),
    byteField(Character, offsetof(CharProps, hidden)),
    integerField(Character, offsetof(CharProps, unicodeFallback)),
};

constexpr ControlWordEntry kControlWords[] = {
    {"b", 1, false, 0, ByRow},
    {"i", 1, false, 1, ByRow},
    {"ul", 1, false, 2, ByRow},
    // How Word, WordPad and TextEdit end underlining.
    {"ulnone", 0, true, 2, ByRow},
    // The kinds of underline (words, double, dotted, dashed, thick, wavy...)
    // are all underline: the document has one kind.
    {"ulw", 1, false, 2, ByRow},
    {"uldb", 1, false, 2, ByRow},
    {"uld", 1, false, 2, ByRow},
    {"uldash", 1, false, 2, ByRow},
    {"uldashd", 1, false, 2, ByRow},
    {"uldashdd", 1, false, 2, ByRow},
    {"ulth", 1, false, 2, ByRow},
    {"ulthd", 1, false, 2, ByRow},
    {"ulthdash", 1, false, 2, ByRow},
    {"ulthdashd", 1, false, 2, ByRow},
    {"ulthdashdd", 1, false, 2, ByRow},
    {"ulldash", 1, false, 2, ByRow},
    {"ulthldash", 1, false, 2, ByRow},
    {"ulwave", 1, false, 2, ByRow},
    {"ulhwave", 1, false, 2, ByRow},
    {"ululdbwave", 1, false, 2, ByRow},
    {"strike", 1, false, 3, ByRow},
    {"striked", 1, false, 3, ByRow},  // double strike, the document's one strike
    {"li", 0, false, 4, ByRow},
    {"ri", 0, false, 5, ByRow},
    {"fi", 0, false, 6, ByRow},
    {"cols", 1, false, 7, ByRow},
    {"sbknone", 0, true, 17, ByRow},
    {"sbkcol", 1, true, 17, ByRow},
    {"sbkeven", 2, true, 17, ByRow},
    {"sbkodd", 3, true, 17, ByRow},
    {"sbkpage", 4, true, 17, PageBreakBefore},
    {"pgnx", 0, false, 8, ByRow},
    {"pgny", 0, false, 9, ByRow},
    {"pgndec", 0, true, 18, ByRow},
    {"pgnucrm", 1, true, 18, ByRow},
    {"pgnlcrm", 2, true, 18, ByRow},
    {"pgnucltr", 3, true, 18, ByRow},
    {"pgnlcltr", 4, true, 18, ByRow},
    {"qc", 2, true, 21, ByRow},
    {"ql", 0, true, 21, ByRow},
    {"qr", 1, true, 21, ByRow},
    {"qj", 3, true, 21, ByRow},
    {"paperw", 12240, false, 10, ByRow},
    {"paperh", 15480, false, 11, ByRow},
    {"margl", 1800, false, 12, ByRow},
    {"margr", 1800, false, 13, ByRow},
    {"margt", 1440, false, 14, ByRow},
    {"margb", 1440, false, 15, ByRow},
    {"pgnstart", 1, true, 16, ByRow},
    {"facingp", 1, true, 19, ByRow},
    {"landscape", 1, true, 20, ByRow},
    {"plain", 0, false, 23, ByRow},
    {"pard", 0, false, 22, ByRow},
    {"sb", 0, false, 25, ByRow},
    {"sa", 0, false, 26, ByRow},
    {"fs", 24, false, 27, ByRow},
    {"f", 0, false, 28, ByRow},
    {"nosupersub", 0, true, 29, ByRow},
    {"super", 1, true, 29, ByRow},
    {"sub", 2, true, 29, ByRow},
    // LibreOffice writes every superscript and subscript as a raised or
    // lowered baseline; 6 half-points is what a bare word means.
    {"up", 6, false, 29, ByRow, ValueRule::Raise},
    {"dn", 6, false, 29, ByRow, ValueRule::Lower},
    {"ansi", 0, true, 30, Charset},
    {"mac", 1, true, 30, Charset},
    {"s", 0, false, 31, ByRow},
    {"pagebb", 1, true, 32, ByRow},
    {"keep", 1, true, 33, ByRow},
    {"keepn", 1, true, 34, ByRow},
    {"cf", 0, false, 35, ByRow},
    {"highlight", 0, false, 36, ByRow},
    // Character shading, which LibreOffice writes for highlighted text.
    {"chcbpat", 0, false, 36, ByRow, ValueRule::ShadingColor},
    {"sl", 0, false, 37, ByRow},
    {"slmult", 0, false, 38, ByRow},
    {"outlinelevel", 0, false, 39, ByRow},
    {"deff", 0, false, 28, DefaultFontWord},
    {"v", 1, false, 40, ByRow},
    {"uc", 1, false, 41, ByRow},
};

}  // namespace rtfqdoc
