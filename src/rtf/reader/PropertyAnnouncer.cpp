#include "rtf/reader/PropertyAnnouncer.h"

#include <array>
#include <iterator>

#include "rtf/reader/RtfReader.h"

namespace rtfqdoc {

namespace {

// How a reported property decides that it changed and what it raises.
enum class Rule : std::uint8_t {
    Switch,     // on/off flag: the hook with 1 or 0 when on-ness changes
    Always,     // the hook with the value whenever a word sets it, and at a
                // group's close when it differs; the reported value stays
    SuperSub,   // 0, 1, 2: Superscript and Subscript
    Changed,    // the hook with the value when it differs (a byte field
                // keeps the value's low 8 bits)
    ByteFlag,   // the hook with value != 0 when the value differs
    Alignment,  // the hook with the alignment code when the value differs
};

using FlagHook = void (RtfReader::*)(bool);
using ValueHook = void (RtfReader::*)(std::int32_t);

// The alignment codes of the Alignment hook for the stored values 0 left,
// 1 right, 2 centred, 3 justified.
constexpr std::int32_t kAlignmentCodes[] = {0, 2, 1, 3};

}  // namespace

struct ReportedProperty {
    std::uint8_t propertyRow;
    Rule rule;
    FlagHook flagHook;
    ValueHook valueHook;
};

namespace {

// The reported properties in the order differences are announced.
constexpr ReportedProperty kReported[] = {
    {0, Rule::Switch, &RtfReader::Bold, nullptr},
    {2, Rule::Switch, &RtfReader::Underline, nullptr},
    {1, Rule::Switch, &RtfReader::Italic, nullptr},
    {3, Rule::Switch, &RtfReader::Strike, nullptr},
    {28, Rule::Always, nullptr, &RtfReader::Font},
    {27, Rule::Always, nullptr, &RtfReader::FontSize},
    {29, Rule::SuperSub, nullptr, nullptr},
    {35, Rule::Changed, nullptr, &RtfReader::TextColor},
    {36, Rule::Changed, nullptr, &RtfReader::Highlight},
    {4, Rule::Changed, nullptr, &RtfReader::LeftIndent},
    {5, Rule::Changed, nullptr, &RtfReader::RightIndent},
    {6, Rule::Changed, nullptr, &RtfReader::FirstLineIndent},
    {25, Rule::Changed, nullptr, &RtfReader::SpaceBefore},
    {26, Rule::Changed, nullptr, &RtfReader::SpaceAfter},
    {31, Rule::Changed, nullptr, &RtfReader::Style},
    {32, Rule::ByteFlag, &RtfReader::PageBreakBefore, nullptr},
    {33, Rule::ByteFlag, &RtfReader::KeepTogether, nullptr},
    {34, Rule::ByteFlag, &RtfReader::KeepWithNext, nullptr},
    {37, Rule::Changed, nullptr, &RtfReader::LineSpacing},
    {38, Rule::Changed, nullptr, &RtfReader::LineSpacingMultiple},
    {39, Rule::Changed, nullptr, &RtfReader::OutlineLevel},
    {21, Rule::Alignment, nullptr, &RtfReader::Alignment},
};

// Position in kReported of the first entry for each property row, -1 for
// rows that are not reported: asked once per control word of the input.
constexpr std::array<std::int8_t, 256> kReportedByRow = [] {
    std::array<std::int8_t, 256> byRow{};
    byRow.fill(-1);
    for (std::size_t i = std::size(kReported); i-- > 0;)
        byRow[kReported[i].propertyRow] = static_cast<std::int8_t>(i);
    return byRow;
}();

const ReportedProperty* findReported(std::uint8_t propertyRow) {
    const int index = kReportedByRow[propertyRow];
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
                                    const RtfControlWord& word) {
    switch (entry.announcement) {
    case Announcement::DefaultFontWord: return reader_.DefaultFontWord(word, value);
    case Announcement::Charset: reader_.Charset(value != 0); return 0;
    case Announcement::PageBreakBefore: reader_.PageBreakBefore(true); return 0;
    case Announcement::ByRow: break;
    }
    if (const ReportedProperty* property = findReported(entry.propertyRow)) announce(*property, value, true);
    return 0;
}

// Every rule raises nothing for a value equal to its reported one, and most
// groups close with nothing changed: then one comparison does.
void PropertyAnnouncer::announceCharacterDifferences(const CharProps& current) {
    if (current != character_) announceDifferences(PropertyGroup::Character, &current);
}

void PropertyAnnouncer::announceParagraphDifferences(const ParaProps& current) {
    if (current != paragraph_) announceDifferences(PropertyGroup::Paragraph, &current);
}

void PropertyAnnouncer::announceDifferences(PropertyGroup group, const void* current) {
    const void* reported = group == PropertyGroup::Character ? static_cast<const void*>(&character_)
                                                             : static_cast<const void*>(&paragraph_);
    for (const ReportedProperty& property : kReported) {
        const PropertyAction& action = kPropertyActions[property.propertyRow];
        if (action.group != group) continue;
        // Most fields of a group that changed are as reported.
        const std::int32_t value = readField(current, action);
        if (value != readField(reported, action)) announce(property, value, false);
    }
}

void PropertyAnnouncer::announce(const ReportedProperty& property, std::int32_t value, bool fromWord) {
    const PropertyAction& action = kPropertyActions[property.propertyRow];
    void* record = action.group == PropertyGroup::Character ? static_cast<void*>(&character_)
                                                              : static_cast<void*>(&paragraph_);
    const std::int32_t reported = readField(record, action);
    switch (property.rule) {
    case Rule::Switch:
        if ((value != 0) == (reported != 0)) return;
        (reader_.*property.flagHook)(value != 0);
        writeField(record, action, value != 0 ? 1 : 0);
        return;
    case Rule::Always:
        if (fromWord || value != reported) (reader_.*property.valueHook)(value);
        return;
    case Rule::SuperSub:
        if (value == 1 || value == 2) {
            if (reported == value) return;
            if (value == 1)
                reader_.Superscript(true);
            else
                reader_.Subscript(true);
            writeField(record, action, value);
        } else {
            if (reported == 1) reader_.Superscript(false);
            if (reported == 2) reader_.Subscript(false);
            writeField(record, action, 0);
        }
        return;
    case Rule::Changed:
        if (value == reported) return;
        (reader_.*property.valueHook)(value);
        writeField(record, action, value);
        return;
    case Rule::ByteFlag:
        if (value == reported) return;
        (reader_.*property.flagHook)(value != 0);
        writeField(record, action, value);
        return;
    case Rule::Alignment:
        // Only \ql, \qr, \qc and \qj set the field, with 0 to 3.
        if (value == reported || value < 0 || value > 3) return;
        (reader_.*property.valueHook)(kAlignmentCodes[value]);
        writeField(record, action, value);
        return;
    }
}

}  // namespace rtfqdoc
