#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rtf/reader/RtfProperties.h"

namespace rtfqdoc {

enum class PropertyGroup : std::uint8_t { Character, Paragraph, Section, Document };

// Byte stores the low 8 bits of the value, Integer the whole value, Reset
// returns the group's record to its start values.
enum class PropertyActionKind : std::uint8_t { Byte, Integer, Reset };

// One row of the property-action table: which field of which current record a
// control word sets. offset is the field's offset inside its group's record.
struct PropertyAction {
    PropertyActionKind action;
    PropertyGroup group;
    std::uint16_t offset;
};

// How a control word reports what it changed. ByRow: through the reported
// property of its action row, if that row is a reported one (most words).
// The others raise a fixed hook whatever the row says.
enum class Announcement : std::uint8_t { ByRow, DefaultFontWord, Charset, PageBreakBefore };

// What a word stores for the value it applies. AsGiven: the value itself.
// Raise and Lower (\up, \dn): the super/subscript a shift of the baseline
// by that many half-points up or down amounts to (0 for none).
// ShadingColor (\chcbpat): the \highlight number nearest to that
// colour-table entry (0 for none).
enum class ValueRule : std::uint8_t { AsGiven, Raise, Lower, ShadingColor };

// One row of the control-word table. A word applies its parameter when it has
// one and useDefault is clear, its default value otherwise.
struct ControlWordEntry {
    const char* keyword;
    std::int32_t defaultValue;
    bool useDefault;
    std::uint8_t propertyRow;
    Announcement announcement;
    ValueRule rule = ValueRule::AsGiven;
};

// The rows of the property-action table; the control-word table names rows
// by their position here.
extern const PropertyAction kPropertyActions[42];

// The rows of the control-word table.
extern const ControlWordEntry kControlWords[77];

// The field a row addresses in its group's record, read as a whole value
// (a byte field as 0..255) and written as the row's action stores (a byte
// field takes the low 8 bits). Only for Byte and Integer rows.
inline std::int32_t readField(const void* record, const PropertyAction& action) {
    const auto* field = static_cast<const unsigned char*>(record) + action.offset;
    if (action.action == PropertyActionKind::Byte) return *field;
    std::int32_t value;
    std::memcpy(&value, field, sizeof value);
    return value;
}

inline void writeField(void* record, const PropertyAction& action, std::int32_t value) {
    auto* field = static_cast<unsigned char*>(record) + action.offset;
    if (action.action == PropertyActionKind::Byte)
        *field = static_cast<unsigned char>(value);
    else
        std::memcpy(field, &value, sizeof value);
}

}  // namespace rtfqdoc
