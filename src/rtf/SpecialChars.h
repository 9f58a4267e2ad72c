#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace rtfqdoc {

// A control word that stands for one character. outputFlag marks the rows
// the RTF writer may use to write a character back as a control word.
struct SpecialChar {
    const char* keyword;  // null in the closing row
    std::uint8_t code;
    bool outputFlag;
};

// Searched in order; each ends with a row whose keyword is null.
extern const SpecialChar kAnsiSpecialChars[];
extern const SpecialChar kMacSpecialChars[];

// The keyword of the first row of table whose code is code and whose output
// flag is set, or null.
const char* SpecialCharKeyword(int code, const SpecialChar* table);

// The code of the row named keyword, or -1.
int SpecialCharCode(const char* keyword, const SpecialChar* table);

// For each first byte, a bit for the length (below 64) of every keyword of a
// table that starts with it. The reader asks about every control word of the
// input, and nearly all of them share a first letter with some row but not
// its length: this rules them out without walking the table.
using SpecialCharLengths = std::array<std::uint64_t, 256>;
SpecialCharLengths SpecialCharLengthsOf(const SpecialChar* table);

// False only when keyword names no row of the table that lengths was made of.
inline bool MayBeSpecialChar(std::string_view keyword, const SpecialCharLengths& lengths) {
    if (keyword.empty() || keyword.size() >= 64) return true;
    return (lengths[static_cast<unsigned char>(keyword[0])] >> keyword.size()) & 1u;
}

// ANSI code for the Mac code 0x80 + k; 0 means the byte yields no character.
extern const std::uint8_t kMacToAnsi[128];

}  // namespace rtfqdoc
