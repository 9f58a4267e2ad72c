/*
 * Feeds font table groups to the reader and compares the announced hooks with the expected log,
 * where bytes outside printable ASCII appear as \xNN. Each entry, in braces or not, yields its
 * number, taken from the first \f word with a parameter, and its name, the text up to the
 * semicolon. Nested groups and other words are thrown away, while escapes become characters in the
 * font's character set or else the document's. Malformed tables cut the log short and carry a
 * fourth value.
 */
#include "rtf/reader/FontTableParser.h"

#include <gtest/gtest.h>

#include <string>

#include "HookCases.h"

namespace rtfqdoc::test {
namespace {

// Builds long inputs, such as 255 escapes in a row, without writing them out.
std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// Shared by the first three cases, which differ only in layout.
const char* const kTwoFonts =
    "FontTableBegin\nFontTableEntry 0 Arial\nFontTableEntry 1 Times New Roman\nFontTableEnd\n";

TEST(FontTableParser, ReadsGroupedAndUngroupedEntries) {
    // \flomajor and \fhiminor are other words, not \f with a number, so 31500 and 31506 are taken;
    // with \f4\f5 the first, 4, wins. The space ending the last word is not part of the name, but
    // a space before the semicolon is.
    const HookCase cases[] = {
        {"grouped", "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times New Roman;}}", kTwoFonts},
        {"ungrouped", "{\\fonttbl\\f0\\fswiss Arial;\\f1 Times New Roman;}", kTwoFonts},
        {"white space between entries", "{\\fonttbl\r\n{\\f0\\fswiss Arial;}\r\n {\\f1 Times New Roman;}\r\n}", kTwoFonts},
        {"panose group is thrown away", "{\\fonttbl{\\f0\\froman{\\*\\panose 02020603050405020304}Times;}}",
         "FontTableBegin\nFontTableEntry 0 Times\nFontTableEnd\n"},
        {"group inside the name is thrown away",
         "{\\fonttbl{\\f3\\froman Liberation Serif{\\*\\falt Times New Roman};}}",
         "FontTableBegin\nFontTableEntry 3 Liberation Serif\nFontTableEnd\n"},
        {"words before the number, as Word 2007 writes",
         "{\\fonttbl{\\flomajor\\f31500\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}"
         "Times New Roman;}{\\fhiminor\\f31506\\fbidi \\fswiss\\fcharset0\\fprq2 Calibri;}}",
         "FontTableBegin\nFontTableEntry 31500 Times New Roman\nFontTableEntry 31506 Calibri\nFontTableEnd\n"},
        {"the first number counts", "{\\fonttbl{\\f4\\f5 A;}}", "FontTableBegin\nFontTableEntry 4 A\nFontTableEnd\n"},
        {"empty name", "{\\fonttbl{\\f0;}}", "FontTableBegin\nFontTableEntry 0 \nFontTableEnd\n"},
        {"name keeps inner spaces and braces' neighbours", "{\\fonttbl{\\f2 Courier  New ;}}",
         "FontTableBegin\nFontTableEntry 2 Courier  New \nFontTableEnd\n"},
        {"text after the table reads normally", "{\\rtf1{\\fonttbl{\\f0 A;}}x}",
         "UnknownWord rtf1\nFontTableBegin\nFontTableEntry 0 A\nFontTableEnd\nText x\n"},
        {"the table group closes without announcing", "{\\b{\\fonttbl{\\f0 A;}}x}",
         "Bold 1\nFontTableBegin\nFontTableEntry 0 A\nFontTableEnd\nText x\nBold 0\n"},
    };
    expectHooks(cases);
}

// Wraps one entry in the begin and end lines of the table.
std::string oneFont(const std::string& entry) { return "FontTableBegin\nFontTableEntry " + entry + "\nFontTableEnd\n"; }

// A font name is text: its escapes are characters, read as the body's
// text is, in the font's character set or else the document's.
TEST(FontTableParser, EscapesInANameAreCharacters) {
    const HookCase cases[] = {
        {"control: a plain name", "{\\fonttbl{\\f0 Cafe Sans;}}", oneFont("0 Cafe Sans")},
        {"hexadecimal escape", "{\\fonttbl{\\f0 Caf\\'e9 Sans;}}", oneFont("0 Caf\\xE9 Sans")},
        {"escape first", "{\\fonttbl{\\f0\\'c9cole;}}", oneFont("0 \\xC9cole")},
        {"escaped semicolon does not end the name", "{\\fonttbl{\\f0 A\\'3bB;}}", oneFont("0 A;B")},
        {"escaped braces and backslash", "{\\fonttbl{\\f0 A\\{b\\}c\\\\d;}}", oneFont("0 A{b}c\\d")},
        {"escaped brace first", "{\\fonttbl{\\f1\\{x;}}", oneFont("1 {x")},
        {"special characters", "{\\fonttbl{\\f0 A\\~B\\endash C;}}", oneFont("0 A B\\x96C")},
        {"unicode in code page 1252 drops its fallback", "{\\fonttbl{\\f0 Caf\\u233?;}}", oneFont("0 Caf\\xE9")},
        {"unicode with a two-character fallback", "{\\fonttbl{\\f0\\uc2 Caf\\u233\\'3f\\'3f x;}}",
         oneFont("0 Caf\\xE9 x")},
        {"unicode outside code page 1252 keeps its fallback", "{\\fonttbl{\\f0 \\u23435 X;}}", oneFont("0 X")},
        {"other words and line breaks are ignored", "{\\fonttbl{\\f0 Times\\fs20  New\r\n Roman;}}",
         oneFont("0 Times New Roman")},
        {"a Mac document's names are translated", "{\\mac{\\fonttbl{\\f0 Caf\\'8e \x8e;}}}",
         "Charset 1\n" + oneFont("0 Caf\\xE9 \\xE9")},
        {"a Mac font in an ANSI document", "{\\fonttbl{\\f0\\fcharset77 Caf\\'8e;}{\\f1\\fcharset0 Caf\\'8e;}}",
         "FontTableBegin\nFontTableEntry 0 Caf\\xE9\nFontTableEntry 1 Caf\\x8E\nFontTableEnd\n"},
        {"an ANSI font in a Mac document", "{\\mac{\\fonttbl{\\f0\\fcharset0 Caf\\'e9;}}}",
         "Charset 1\n" + oneFont("0 Caf\\xE9")},
        {"escapes count once towards the length", "{\\fonttbl{\\f0 " + repeated("\\'e9", 255) + ";}}",
         oneFont("0 " + repeated("\\xE9", 255))},
    };
    expectHooks(cases);
}

TEST(FontTableParser, RejectsMalformedTables) {
    const std::string name255(255, 'n');
    // A name may hold 255 characters. One more fails whether it is a letter or an escape, since an
    // escape counts as one character. Without a semicolon the name runs on to the end of input. An
    // \f with no number, or stray text where an entry should be, ends the log after
    // FontTableBegin, and at the outermost level the log stays empty.
    const HookCase cases[] = {
        {"entry without a number", "{\\fonttbl{\\fnil Arial;}}", "FontTableBegin\n", 10},
        {"control: entry with a number", "{\\fonttbl{\\fnil\\f0 Arial;}}",
         "FontTableBegin\nFontTableEntry 0 Arial\nFontTableEnd\n"},
        {"f without a parameter", "{\\fonttbl{\\f Arial;}}", "FontTableBegin\n", 10},
        {"stray text", "{\\fonttbl x}", "FontTableBegin\n", 10},
        {"name without semicolon runs on to the end", "{\\fonttbl{\\f0 Arial}}", "FontTableBegin\n", 12},
        {"control: name with semicolon", "{\\fonttbl{\\f0 Arial;}}",
         "FontTableBegin\nFontTableEntry 0 Arial\nFontTableEnd\n"},
        {"name of 256 characters", "{\\fonttbl{\\f0 " + name255 + "n;}}", "FontTableBegin\n", 9},
        {"name of 256 characters, one an escape", "{\\fonttbl{\\f0 " + name255 + "\\'e9;}}", "FontTableBegin\n", 9},
        {"control: name of 255 characters", "{\\fonttbl{\\f0 " + name255 + ";}}",
         "FontTableBegin\nFontTableEntry 0 " + name255 + "\nFontTableEnd\n"},
        {"input ends inside the table", "{\\fonttbl{\\f0 Arial;}", "FontTableBegin\nFontTableEntry 0 Arial\n", 12},
        {"input ends inside an entry", "{\\fonttbl{\\f0", "FontTableBegin\n", 12},
        {"input ends inside a nested group", "{\\fonttbl{\\f0{\\*\\panose 0", "FontTableBegin\n", 12},
        {"input ends after a backslash", "{\\fonttbl{\\f0\\", "FontTableBegin\n", 10},
        {"table at the outermost level closes a group that is not open", "\\fonttbl{\\f0 A;}}", "", 1},
    };
    expectHooks(cases);
}

}  // namespace
}  // namespace rtfqdoc::test
