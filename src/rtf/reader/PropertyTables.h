#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "rtf/reader/RtfProperties.h"

namespace rtfqdoc {

enum class PropertyGroup : std::uint8_t { Character, Paragraph, Section, Document };

// Byte stores the low 8 bits of the value, Integer the whole value, Reset
// returns the group's record to its start values.
enum class PropertyActionKind : std::uint8_t { Byte, Integer, Reset };

// The rows of the property-action table by name; each value is its row's
// number, which the tables index by.
enum class PropertyRow : std::uint8_t {
    Bold = 0,
    Italic = 1,
    Underline = 2,
    Strike = 3,
    LeftIndent = 4,
    RightIndent = 5,
    FirstLineIndent = 6,
    Columns = 7,
    PageNumberX = 8,
    PageNumberY = 9,
    PaperWidth = 10,
    PaperHeight = 11,
    LeftMargin = 12,
    RightMargin = 13,
    TopMargin = 14,
    BottomMargin = 15,
    FirstPageNumber = 16,
    BreakKind = 17,
    PageNumberFormat = 18,
    FacingPages = 19,
    Landscape = 20,
    Alignment = 21,
    ResetParagraph = 22,
    ResetCharacter = 23,
    ResetSection = 24,
    SpaceBefore = 25,
    SpaceAfter = 26,
    FontSize = 27,
    Font = 28,
    SuperSub = 29,
    Charset = 30,
    Style = 31,
    PageBreakBefore = 32,
    KeepTogether = 33,
    KeepWithNext = 34,
    TextColor = 35,
    Highlight = 36,
    LineSpacing = 37,
    LineSpacingMultiple = 38,
    OutlineLevel = 39,
    Hidden = 40,
    UnicodeFallback = 41,
};

inline constexpr std::size_t kPropertyRowCount = 42;

constexpr std::size_t indexOf(PropertyRow row) { return static_cast<std::size_t>(row); }

// A field of a Record, byte or integer: read as a whole value (a byte field
// as 0..255) and written as its action stores (a byte field takes the low 8
// bits).
template <typename Record>
struct FieldOf {
    std::uint8_t Record::*byte = nullptr;
    std::int32_t Record::*integer = nullptr;

    std::int32_t read(const Record& record) const { return byte ? record.*byte : record.*integer; }
    void write(Record& record, std::int32_t value) const {
        if (byte)
            record.*byte = static_cast<std::uint8_t>(value);
        else
            record.*integer = value;
    }
};

template <typename Record>
constexpr PropertyGroup groupOf() {
    if constexpr (std::is_same_v<Record, CharProps>) return PropertyGroup::Character;
    if constexpr (std::is_same_v<Record, ParaProps>) return PropertyGroup::Paragraph;
    if constexpr (std::is_same_v<Record, SectionProps>) return PropertyGroup::Section;
    if constexpr (std::is_same_v<Record, DocProps>) return PropertyGroup::Document;
}

// One row of the property-action table: which field of which current record
// a control word sets. Only the field of the row's group is set, and none
// for a Reset row.
struct PropertyAction {
    PropertyRow row;
    PropertyActionKind action;
    PropertyGroup group;
    FieldOf<CharProps> character{};
    FieldOf<ParaProps> paragraph{};
    FieldOf<SectionProps> section{};
    FieldOf<DocProps> document{};

    template <typename Record>
    constexpr const FieldOf<Record>& field() const {
        if constexpr (std::is_same_v<Record, CharProps>) return character;
        if constexpr (std::is_same_v<Record, ParaProps>) return paragraph;
        if constexpr (std::is_same_v<Record, SectionProps>) return section;
        if constexpr (std::is_same_v<Record, DocProps>) return document;
    }
};

// How a control word reports what it changed. ByRow: through the reported
// property of its action row, if that row is a reported one (most words).
// The others raise a fixed hook whatever the row says.
enum class Announcement : std::uint8_t { ByRow, DefaultFontWord, Charset };

// What a word stores for the value it applies. AsGiven: the value itself.
// Raise and Lower (\up, \dn): the super/subscript a shift of the baseline
// by that many half-points up or down amounts to (0 for none).
// ShadingColor (\chcbpat): the \highlight number nearest to that
// colour-table entry (0 for none). HighlightColor (\highlight): the same for
// an entry the table has, the number itself otherwise.
enum class ValueRule : std::uint8_t { AsGiven, Raise, Lower, ShadingColor, HighlightColor };

// One row of the control-word table. A word applies its parameter when it has
// one and useDefault is clear, its default value otherwise.
struct ControlWordEntry {
    const char* keyword;
    std::int32_t defaultValue;
    bool useDefault;
    PropertyRow propertyRow;
    Announcement announcement;
    ValueRule rule = ValueRule::AsGiven;
};

namespace property_rows {
template <typename Record, typename Value>
constexpr PropertyAction fieldRow(PropertyRow row, Value Record::*member) {
    constexpr bool isByte = std::is_same_v<Value, std::uint8_t>;
    static_assert(isByte || std::is_same_v<Value, std::int32_t>);
    PropertyAction action{row, isByte ? PropertyActionKind::Byte : PropertyActionKind::Integer, groupOf<Record>()};
    FieldOf<Record> pointer;
    if constexpr (isByte)
        pointer.byte = member;
    else
        pointer.integer = member;
    if constexpr (std::is_same_v<Record, CharProps>) action.character = pointer;
    if constexpr (std::is_same_v<Record, ParaProps>) action.paragraph = pointer;
    if constexpr (std::is_same_v<Record, SectionProps>) action.section = pointer;
    if constexpr (std::is_same_v<Record, DocProps>) action.document = pointer;
    return action;
}
constexpr PropertyAction resetRow(PropertyRow row, PropertyGroup group) {
    return {row, PropertyActionKind::Reset, group};
}
}  // namespace property_rows

// The property-action table, indexed by PropertyRow; in the header so that
// the announcer's tables can be checked against it while compiling.
inline constexpr PropertyAction kPropertyActions[] = {
    property_rows::fieldRow(PropertyRow::Bold, &CharProps::bold),
    property_rows::fieldRow(PropertyRow::Italic, &CharProps::italic),
    property_rows::fieldRow(PropertyRow::Underline, &CharProps::underline),
    property_rows::fieldRow(PropertyRow::Strike, &CharProps::strike),
    property_rows::fieldRow(PropertyRow::LeftIndent, &ParaProps::leftIndent),
    property_rows::fieldRow(PropertyRow::RightIndent, &ParaProps::rightIndent),
    property_rows::fieldRow(PropertyRow::FirstLineIndent, &ParaProps::firstLineIndent),
    property_rows::fieldRow(PropertyRow::Columns, &SectionProps::columns),
    property_rows::fieldRow(PropertyRow::PageNumberX, &SectionProps::pageNumberX),
    property_rows::fieldRow(PropertyRow::PageNumberY, &SectionProps::pageNumberY),
    property_rows::fieldRow(PropertyRow::PaperWidth, &DocProps::paperWidth),
    property_rows::fieldRow(PropertyRow::PaperHeight, &DocProps::paperHeight),
    property_rows::fieldRow(PropertyRow::LeftMargin, &DocProps::leftMargin),
    property_rows::fieldRow(PropertyRow::RightMargin, &DocProps::rightMargin),
    property_rows::fieldRow(PropertyRow::TopMargin, &DocProps::topMargin),
    property_rows::fieldRow(PropertyRow::BottomMargin, &DocProps::bottomMargin),
    property_rows::fieldRow(PropertyRow::FirstPageNumber, &DocProps::firstPageNumber),
    property_rows::fieldRow(PropertyRow::BreakKind, &SectionProps::breakKind),
    property_rows::fieldRow(PropertyRow::PageNumberFormat, &SectionProps::pageNumberFormat),
    property_rows::fieldRow(PropertyRow::FacingPages, &DocProps::facingPages),
    property_rows::fieldRow(PropertyRow::Landscape, &DocProps::landscape),
    property_rows::fieldRow(PropertyRow::Alignment, &ParaProps::alignment),
    property_rows::resetRow(PropertyRow::ResetParagraph, PropertyGroup::Paragraph),
    property_rows::resetRow(PropertyRow::ResetCharacter, PropertyGroup::Character),
    property_rows::resetRow(PropertyRow::ResetSection, PropertyGroup::Section),
    property_rows::fieldRow(PropertyRow::SpaceBefore, &ParaProps::spaceBefore),
    property_rows::fieldRow(PropertyRow::SpaceAfter, &ParaProps::spaceAfter),
    property_rows::fieldRow(PropertyRow::FontSize, &CharProps::fontSize),
    property_rows::fieldRow(PropertyRow::Font, &CharProps::font),
    property_rows::fieldRow(PropertyRow::SuperSub, &CharProps::superSub),
    property_rows::fieldRow(PropertyRow::Charset, &DocProps::charset),
    property_rows::fieldRow(PropertyRow::Style, &ParaProps::style),
    property_rows::fieldRow(PropertyRow::PageBreakBefore, &ParaProps::pageBreakBefore),
    property_rows::fieldRow(PropertyRow::KeepTogether, &ParaProps::keepTogether),
    property_rows::fieldRow(PropertyRow::KeepWithNext, &ParaProps::keepWithNext),
    property_rows::fieldRow(PropertyRow::TextColor, &CharProps::textColor),
    property_rows::fieldRow(PropertyRow::Highlight, &CharProps::highlight),
    property_rows::fieldRow(PropertyRow::LineSpacing, &ParaProps::lineSpacing),
    property_rows::fieldRow(PropertyRow::LineSpacingMultiple, &ParaProps::lineSpacingMultiple),
    property_rows::fieldRow(PropertyRow::OutlineLevel, &ParaProps::outlineLevel),
    property_rows::fieldRow(PropertyRow::Hidden, &CharProps::hidden),
    property_rows::fieldRow(PropertyRow::UnicodeFallback, &CharProps::unicodeFallback),
};

// Each row sits at the index its name carries.
static_assert(std::size(kPropertyActions) == kPropertyRowCount);
static_assert([] {
    for (std::size_t i = 0; i < kPropertyRowCount; ++i)
        if (indexOf(kPropertyActions[i].row) != i) return false;
    return true;
}());

constexpr const PropertyAction& propertyAction(PropertyRow row) { return kPropertyActions[indexOf(row)]; }

// The rows of the control-word table.
extern const ControlWordEntry kControlWords[78];

}  // namespace rtfqdoc
