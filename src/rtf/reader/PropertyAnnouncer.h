#pragma once
#include <cstdint>

#include "rtf/RtfControlWord.h"
#include "rtf/reader/PropertyTables.h"
#include "rtf/reader/RtfProperties.h"

namespace rtfqdoc {

class RtfReader;
struct ReportedProperty;

// Keeps the reported character and paragraph properties, what the hooks have
// announced so far, and raises a formatting hook on the reader only when a
// current value differs from its reported one, so that a subclass sees a
// minimal stream of changes.
class PropertyAnnouncer {
public:
    explicit PropertyAnnouncer(RtfReader& reader) : reader_(reader) {}

    // Reported properties back to their start values.
    void reset();

    // Announces the change a control word of the table made with value;
    // paragraph is the current paragraph record after the change. Returns 0,
    // or the non-zero result of DefaultFontWord for \deff.
    int announceWord(const ControlWordEntry& entry, std::int32_t value, const RtfControlWord& word,
                     const ParaProps& paragraph);

    // The reported properties take the values of the closing group's.
    void adopt(const CharProps& character, const ParaProps& paragraph);

    // Raises a hook for each reported property that differs from current:
    // character properties in the order bold, underline, italic, strike,
    // font, font size, super/subscript, text colour, highlight; paragraph
    // properties in the order left, right and first-line indent, space
    // before and after, style, page break before, keep together, keep with
    // next, line spacing, line spacing multiple, outline level, alignment.
    // Line spacing and its multiple are one setting: when either changes,
    // LineSpacing is raised whenever the value the writer holds no longer
    // says it (the spacing changed, or the multiple was turned off), and
    // LineSpacingMultiple whenever the rule changed or a new spacing must be
    // read as a multiple again, so that the last \sl and \slmult given hold,
    // in whichever order they came.
    void announceCharacterDifferences(const CharProps& current);
    void announceParagraphDifferences(const ParaProps& current);

    const CharProps& reportedCharacter() const { return character_; }
    const ParaProps& reportedParagraph() const { return paragraph_; }

private:
    // A reported property of the character or paragraph group.
    void announce(const ReportedProperty& property, std::int32_t value, bool fromWord);
    template <typename Record>
    void announce(const ReportedProperty& property, Record& reported, const FieldOf<Record>& field,
                  std::int32_t value, bool fromWord);
    template <typename Record>
    void announceDifferences(const Record& current, Record& reported);
    void announceLineSpacing(const ParaProps& current);

    RtfReader& reader_;
    CharProps character_;
    ParaProps paragraph_;
};

}  // namespace rtfqdoc
