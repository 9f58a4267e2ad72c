#include "rtf/reader/PropertyTables.h"

#include <cstddef>
#include <iterator>
#include <type_traits>

namespace rtfqdoc {

namespace {
using enum PropertyGroup;
using enum Announcement;
using Row = PropertyRow;

}  // namespace

constexpr ControlWordEntry kControlWords[] = {
    {"b", 1, false, Row::Bold, ByRow},
    {"i", 1, false, Row::Italic, ByRow},
    {"ul", 1, false, Row::Underline, ByRow},
    // How Word, WordPad and TextEdit end underlining.
    {"ulnone", 0, true, Row::Underline, ByRow},
    // The kinds of underline (words, double, dotted, dashed, thick, wavy...)
    // are all underline: the document has one kind.
    {"ulw", 1, false, Row::Underline, ByRow},
    {"uldb", 1, false, Row::Underline, ByRow},
    {"uld", 1, false, Row::Underline, ByRow},
    {"uldash", 1, false, Row::Underline, ByRow},
    {"uldashd", 1, false, Row::Underline, ByRow},
    {"uldashdd", 1, false, Row::Underline, ByRow},
    {"ulth", 1, false, Row::Underline, ByRow},
    {"ulthd", 1, false, Row::Underline, ByRow},
    {"ulthdash", 1, false, Row::Underline, ByRow},
    {"ulthdashd", 1, false, Row::Underline, ByRow},
    {"ulthdashdd", 1, false, Row::Underline, ByRow},
    {"ulldash", 1, false, Row::Underline, ByRow},
    {"ulthldash", 1, false, Row::Underline, ByRow},
    {"ulwave", 1, false, Row::Underline, ByRow},
    {"ulhwave", 1, false, Row::Underline, ByRow},
    {"ululdbwave", 1, false, Row::Underline, ByRow},
    {"strike", 1, false, Row::Strike, ByRow},
    {"striked", 1, false, Row::Strike, ByRow},  // double strike, the document's one strike
    {"li", 0, false, Row::LeftIndent, ByRow},
    {"ri", 0, false, Row::RightIndent, ByRow},
    {"fi", 0, false, Row::FirstLineIndent, ByRow},
    {"cols", 1, false, Row::Columns, ByRow},
    {"sbknone", 0, true, Row::BreakKind, ByRow},
    {"sbkcol", 1, true, Row::BreakKind, ByRow},
    {"sbkeven", 2, true, Row::BreakKind, ByRow},
    {"sbkodd", 3, true, Row::BreakKind, ByRow},
    // The page break itself comes with \sect, for the paragraph that starts
    // the new section only.
    {"sbkpage", 4, true, Row::BreakKind, ByRow},
    {"pgnx", 0, false, Row::PageNumberX, ByRow},
    {"pgny", 0, false, Row::PageNumberY, ByRow},
    {"pgndec", 0, true, Row::PageNumberFormat, ByRow},
    {"pgnucrm", 1, true, Row::PageNumberFormat, ByRow},
    {"pgnlcrm", 2, true, Row::PageNumberFormat, ByRow},
    {"pgnucltr", 3, true, Row::PageNumberFormat, ByRow},
    {"pgnlcltr", 4, true, Row::PageNumberFormat, ByRow},
    {"qc", 2, true, Row::Alignment, ByRow},
    {"ql", 0, true, Row::Alignment, ByRow},
    {"qr", 1, true, Row::Alignment, ByRow},
    {"qj", 3, true, Row::Alignment, ByRow},
    {"paperw", 12240, false, Row::PaperWidth, ByRow},
    {"paperh", 15480, false, Row::PaperHeight, ByRow},
    {"margl", 1800, false, Row::LeftMargin, ByRow},
    {"margr", 1800, false, Row::RightMargin, ByRow},
    {"margt", 1440, false, Row::TopMargin, ByRow},
    {"margb", 1440, false, Row::BottomMargin, ByRow},
    {"pgnstart", 1, true, Row::FirstPageNumber, ByRow},
    {"facingp", 1, true, Row::FacingPages, ByRow},
    {"landscape", 1, true, Row::Landscape, ByRow},
    {"plain", 0, false, Row::ResetCharacter, ByRow},
    {"pard", 0, false, Row::ResetParagraph, ByRow},
    {"sectd", 0, false, Row::ResetSection, ByRow},
    {"sb", 0, false, Row::SpaceBefore, ByRow},
    {"sa", 0, false, Row::SpaceAfter, ByRow},
    {"fs", 24, false, Row::FontSize, ByRow},
    {"f", 0, false, Row::Font, ByRow},
    {"nosupersub", 0, true, Row::SuperSub, ByRow},
    {"super", 1, true, Row::SuperSub, ByRow},
    {"sub", 2, true, Row::SuperSub, ByRow},
    // LibreOffice writes every superscript and subscript as a raised or
    // lowered baseline; 6 half-points is what a bare word means.
    {"up", 6, false, Row::SuperSub, ByRow, ValueRule::Raise},
    {"dn", 6, false, Row::SuperSub, ByRow, ValueRule::Lower},
    {"ansi", 0, true, Row::Charset, Charset},
    {"mac", 1, true, Row::Charset, Charset},
    {"s", 0, false, Row::Style, ByRow},
    {"pagebb", 1, true, Row::PageBreakBefore, ByRow},
    {"keep", 1, true, Row::KeepTogether, ByRow},
    {"keepn", 1, true, Row::KeepWithNext, ByRow},
    {"cf", 0, false, Row::TextColor, ByRow},
    // An index into the colour table, as RTF 1.9 and LibreOffice read it;
    // Word keeps the sixteen highlight colours at those indices.
    {"highlight", 0, false, Row::Highlight, ByRow, ValueRule::HighlightColor},
    // Character shading, which LibreOffice writes for highlighted text.
    {"chcbpat", 0, false, Row::Highlight, ByRow, ValueRule::ShadingColor},
    {"sl", 0, false, Row::LineSpacing, ByRow},
    {"slmult", 0, false, Row::LineSpacingMultiple, ByRow},
    {"outlinelevel", 0, false, Row::OutlineLevel, ByRow},
    {"deff", 0, false, Row::Font, DefaultFontWord},
    {"v", 1, false, Row::Hidden, ByRow},
    {"uc", 1, false, Row::UnicodeFallback, ByRow},
};

}  // namespace rtfqdoc
