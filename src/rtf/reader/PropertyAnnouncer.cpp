#include "rtf/reader/PropertyAnnouncer.h"

#include <array>
#include <iterator>
#include <span>
#include <type_traits>

#include "rtf/reader/RtfReader.h"

namespace rtfqdoc {

namespace {

// How a reported property decides that it changed and what it raises.
enum class Rule : std::uint8_t {
    Switch,     // on/off flag: the hook with 1 or 0 when on-ness changes
    Always,     // the hook with the value whenever a word sets it, and at a
                // reset or a group's close when it differs from the value last
                // announced
    SuperSub,   // 0, 1, 2: Superscript and Subscript
    Changed,    // the hook with the value when it differs (a byte field
                // keeps the value's low 8 bits)
    ByteFlag,   // the hook with value != 0 when the value differs
    Alignment,  // the hook with the alignment code when the value differs
    LineSpacing,  // line spacing and its multiple, as one setting
};

using FlagHook = void (RtfReader::*)(bool);
using ValueHook = void (RtfReader::*)(std::int32_t);

// The alignment codes of the Alignment hook for the stored values 0 left,
// 1 right, 2 centred, 3 justified.
constexpr std::int32_t kAlignmentCodes[] = {0, 2, 1, 3};

}  // namespace

struct ReportedProperty {
    PropertyRow propertyRow;
    Rule rule;
    FlagHook flagHook;
    ValueHook valueHook;
};

namespace {

// The reported properties in the order differences are announced.
constexpr ReportedProperty kReported[] = {
    {PropertyRow::Bold, Rule::Switch, &RtfReader::Bold, nullptr},
    {PropertyRow::Underline, Rule::Switch, &RtfReader::Underline, nullptr},
    {PropertyRow::Italic, Rule::Switch, &RtfReader::Italic, nullptr},
    {PropertyRow::Strike, Rule::Switch, &RtfReader::Strike, nullptr},
    {PropertyRow::Font, Rule::Always, nullptr, &RtfReader::Font},
    {PropertyRow::FontSize, Rule::Always, nullptr, &RtfReader::FontSize},
    {PropertyRow::SuperSub, Rule::SuperSub, nullptr, nullptr},
    {PropertyRow::TextColor, Rule::Changed, nullptr, &RtfReader::TextColor},
    {PropertyRow::Highlight, Rule::Changed, nullptr, &RtfReader::Highlight},
    {PropertyRow::LeftIndent, Rule::Changed, nullptr, &RtfReader::LeftIndent},
    {PropertyRow::RightIndent, Rule::Changed, nullptr, &RtfReader::RightIndent},
    {PropertyRow::FirstLineIndent, Rule::Changed, nullptr, &RtfReader::FirstLineIndent},
    {PropertyRow::SpaceBefore, Rule::Changed, nullptr, &RtfReader::SpaceBefore},
    {PropertyRow::SpaceAfter, Rule::Changed, nullptr, &RtfReader::SpaceAfter},
    {PropertyRow::Style, Rule::Changed, nullptr, &RtfReader::Style},
    {PropertyRow::PageBreakBefore, Rule::ByteFlag, &RtfReader::PageBreakBefore, nullptr},
    {PropertyRow::KeepTogether, Rule::ByteFlag, &RtfReader::KeepTogether, nullptr},
    {PropertyRow::KeepWithNext, Rule::ByteFlag, &RtfReader::KeepWithNext, nullptr},
    {PropertyRow::LineSpacing, Rule::LineSpacing, nullptr, &RtfReader::LineSpacing},
    {PropertyRow::LineSpacingMultiple, Rule::LineSpacing, nullptr, &RtfReader::LineSpacingMultiple},
    {PropertyRow::OutlineLevel, Rule::Changed, nullptr, &RtfReader::OutlineLevel},
    {PropertyRow::Alignment, Rule::Alignment, nullptr, &RtfReader::Alignment},
};

// kReported holds the character properties, then the paragraph ones: a
// group's differences are sought among its own.
constexpr std::size_t kCharacterReported = 9;
static_assert([] {
    for (std::size_t i = 0; i < std::size(kReported); ++i)
        if (propertyAction(kReported[i].propertyRow).group !=
            (i < kCharacterReported ? PropertyGroup::Character : PropertyGroup::Paragraph))
            return false;
    return true;
}());

template <typename Record>
constexpr std::span<const ReportedProperty> reportedIn() {
    if constexpr (std::is_same_v<Record, CharProps>)
        return std::span(kReported).first(kCharacterReported);
    else
        return std::span(kReported).subspan(kCharacterReported);
}

// Position in kReported of the first entry for each property row, -1 for
// rows that are not reported: asked once per control word of the input.
constexpr std::array<std::int8_t, kPropertyRowCount> kReportedByRow = [] {
    std::array<std::int8_t, kPropertyRowCount> byRow{};
    byRow.fill(-1);
    for (std::size_t i = std::size(kReported); i-- > 0;)
        byRow[indexOf(kReported[i].propertyRow)] = static_cast<std::int8_t>(i);
    return byRow;
}();

const ReportedProperty* findReported(PropertyRow propertyRow) {
    const int index = kReportedByRow[indexOf(propertyRow)];
    return index < 0 ? nullptr : &kReported[index];
}

}  // namespace

void PropertyAnnouncer::reset() {
    character_ = CharProps{};
    paragraph_ = ParaProps{};
}

void PropertyAnnouncer::adopt(const CharProps& character, const ParaProps& paragraph) {
    character_ = character;
    paragraph_ = paragraph;
}

int PropertyAnnouncer::announceWord(const ControlWordEntry& entry, std::int32_t value,
                                    const RtfControlWord& word, const ParaProps& paragraph) {
    switch (entry.announcement) {
    case Announcement::DefaultFontWord: return reader_.DefaultFontWord(word, value);
    case Announcement::Charset: reader_.Charset(value != 0); return 0;
    case Announcement::ByRow: break;
    }
    const ReportedProperty* property = findReported(entry.propertyRow);
    if (!property) return 0;
    if (property->rule == Rule::LineSpacing)
        announceLineSpacing(paragraph);
    else
        announce(*property, value, true);
    return 0;
}

// Every rule raises nothing for a value equal to its reported one, and most
// groups close with nothing changed: then one comparison does.
void PropertyAnnouncer::announceCharacterDifferences(const CharProps& current) {
    if (current != character_) announceDifferences(current, character_);
}

void PropertyAnnouncer::announceParagraphDifferences(const ParaProps& current) {
    if (current != paragraph_) announceDifferences(current, paragraph_);
}

template <typename Record>
void PropertyAnnouncer::announceDifferences(const Record& current, Record& reported) {
    for (const ReportedProperty& property : reportedIn<Record>()) {
        if constexpr (std::is_same_v<Record, ParaProps>) {
            if (property.rule == Rule::LineSpacing) {
                announceLineSpacing(current);
                continue;
            }
        }
        // Most fields of a group that changed are as reported.
        const FieldOf<Record>& field = propertyAction(property.propertyRow).field<Record>();
        const std::int32_t value = field.read(current);
        if (value != field.read(reported)) announce(property, reported, field, value, false);
    }
}

// The writer keeps one value for the two words: a spacing, which a multiple
// turns into lines. So a new spacing under a multiple needs the multiple
// again (\sl480\slmult1 after \sl276\slmult1), and turning the multiple off
// needs the spacing again; a multiple turned on reads the spacing in force.
void PropertyAnnouncer::announceLineSpacing(const ParaProps& current) {
    const bool spacingChanged = current.lineSpacing != paragraph_.lineSpacing;
    const bool ruleChanged = current.lineSpacingMultiple != paragraph_.lineSpacingMultiple;
    const bool multiple = current.lineSpacingMultiple != 0;
    if (spacingChanged || (ruleChanged && !multiple)) reader_.LineSpacing(current.lineSpacing);
    if (ruleChanged || (spacingChanged && multiple)) reader_.LineSpacingMultiple(current.lineSpacingMultiple);
    paragraph_.lineSpacing = current.lineSpacing;
    paragraph_.lineSpacingMultiple = current.lineSpacingMultiple;
}

void PropertyAnnouncer::announce(const ReportedProperty& property, std::int32_t value, bool fromWord) {
    const PropertyAction& action = propertyAction(property.propertyRow);
    if (action.group == PropertyGroup::Character)
        announce(property, character_, action.field<CharProps>(), value, fromWord);
    else
        announce(property, paragraph_, action.field<ParaProps>(), value, fromWord);
}

template <typename Record>
void PropertyAnnouncer::announce(const ReportedProperty& property, Record& record, const FieldOf<Record>& field,
                                 std::int32_t value, bool fromWord) {
    const std::int32_t reported = field.read(record);
    switch (property.rule) {
    case Rule::Switch:
        if ((value != 0) == (reported != 0)) return;
        (reader_.*property.flagHook)(value != 0);
        field.write(record, value != 0 ? 1 : 0);
        return;
    case Rule::Always:
        // The reported value follows every announcement: left at its start
        // value, a \plain after \fs28 would find the size "unchanged" and
        // leave the text in 14 points.
        if (!fromWord && value == reported) return;
        (reader_.*property.valueHook)(value);
        field.write(record, value);
        return;
    case Rule::SuperSub:
        if (value == 1 || value == 2) {
            if (reported == value) return;
            if (value == 1)
                reader_.Superscript(true);
            else
                reader_.Subscript(true);
            field.write(record, value);
        } else {
            if (reported == 1) reader_.Superscript(false);
            if (reported == 2) reader_.Subscript(false);
            field.write(record, 0);
        }
        return;
    case Rule::Changed:
        if (value == reported) return;
        (reader_.*property.valueHook)(value);
        field.write(record, value);
        return;
    case Rule::ByteFlag:
        if (value == reported) return;
        (reader_.*property.flagHook)(value != 0);
        field.write(record, value);
        return;
    case Rule::Alignment:
        // Only \ql, \qr, \qc and \qj set the field, with 0 to 3.
        if (value == reported || value < 0 || value > 3) return;
        (reader_.*property.valueHook)(kAlignmentCodes[value]);
        field.write(record, value);
        return;
    case Rule::LineSpacing:
        // Announced with the whole paragraph record (announceLineSpacing).
        return;
    }
}

}  // namespace rtfqdoc
