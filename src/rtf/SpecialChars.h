#pragma once
#include <cstdint>

namespace rtfqdoc {

// A control word that stands for one character. outputFlag marks the rows
// the RTF writer may use to write a character back as a control word.
struct SpecialChar {
    const char* keyword;  // null in the closing row
    std::uint8_t code;
    bool outputFlag;
};

// Searched in order; each ends with a row whose keyword is null. Both name
// the same words in the same rows, so a row number found in one holds for
// the other.
extern const SpecialChar kAnsiSpecialChars[];
extern const SpecialChar kMacSpecialChars[];

// The keyword of the first row of table whose code is code and whose output
// flag is set, or null.
const char* SpecialCharKeyword(int code, const SpecialChar* table);

// ANSI code for the Mac code 0x80 + k; 0 means the byte yields no character.
extern const std::uint8_t kMacToAnsi[128];

// The code page 1252 byte for the Unicode character code: the tab, printable
// ASCII, U+00A0 to U+00FF, and the 27 characters the code page keeps at 0x80
// to 0x9F (euro sign, curly quotes, dashes and the like). -1 for any other
// code, the C0 and C1 controls included.
int cp1252Byte(std::int32_t code);

}  // namespace rtfqdoc
