/*
 * Feeds colour table groups to the reader and compares the hooks it announces, one line each, with
 * the expected log. The table's first entry, whether it is empty or carries colours, is the
 * default and is never announced. Each later entry needs red, green and blue with numbers, in any
 * order, and any other words in it are passed over. Cases that carry a fourth value are malformed,
 * and their log ends at the last hook announced before the fault.
 */
#include "rtf/reader/ColorTableParser.h"

#include <gtest/gtest.h>

#include "HookCases.h"

namespace rtfqdoc::test {
namespace {

// In the second case the black entry before the first semicolon is the default, so only 255 0 0 is
// announced.
TEST(ColorTableParser, AnnouncesEntriesAfterTheDefaultColour) {
    // An entry closed by the brace rather than a semicolon is dropped, yet ColorTableEnd still
    // comes. The table's own brace raises no group hook, so Bold 0 waits for the outer brace.
    const HookCase cases[] = {
        {"empty first entry", "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}",
         "ColorTableBegin\nColorTableEntry 255 0 0\nColorTableEntry 0 0 255\nColorTableEnd\n"},
        {"no empty first entry: the first colour is the default",
         "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;}",
         "ColorTableBegin\nColorTableEntry 255 0 0\nColorTableEnd\n"},
        {"white space does not matter", "{\\colortbl ;\r\n\\red255 \\green0 \\blue0 ;\r\n}",
         "ColorTableBegin\nColorTableEntry 255 0 0\nColorTableEnd\n"},
        {"other words in an entry are ignored, as Word 2016 writes",
         "{\\colortbl;\\red0\\green0\\blue0;\\chyperlink\\ctint255\\cshade255\\red0\\green0\\blue255;}",
         "ColorTableBegin\nColorTableEntry 0 0 0\nColorTableEntry 0 0 255\nColorTableEnd\n"},
        {"components in any order", "{\\colortbl;\\blue3\\red1\\green2;}",
         "ColorTableBegin\nColorTableEntry 1 2 3\nColorTableEnd\n"},
        {"entry longer than 62 characters",
         "{\\colortbl;\\cfollowedhyperlink\\ctint255\\cshade255\\ctintverylongwordindeed\\red149\\green79\\blue114;}",
         "ColorTableBegin\nColorTableEntry 149 79 114\nColorTableEnd\n"},
        {"empty entries are passed over", "{\\colortbl;;\\red1\\green2\\blue3;}",
         "ColorTableBegin\nColorTableEntry 1 2 3\nColorTableEnd\n"},
        {"empty table", "{\\colortbl;}", "ColorTableBegin\nColorTableEnd\n"},
        {"entry cut short by the closing brace is dropped", "{\\colortbl;\\red1\\green2\\blue3}x",
         "ColorTableBegin\nColorTableEnd\nText x\n"},
        {"the table group closes without announcing", "{\\b{\\colortbl;}x}",
         "Bold 1\nColorTableBegin\nColorTableEnd\nText x\nBold 0\n"},
    };
    expectHooks(cases);
}

TEST(ColorTableParser, RejectsMalformedTables) {
    // An entry finished before the input ends stays in the log, as 1 2 3 does when the table's
    // closing brace never comes.
    const HookCase cases[] = {
        {"missing blue", "{\\colortbl;\\red255\\green0;}", "ColorTableBegin\n", 10},
        {"control: all three", "{\\colortbl;\\red255\\green0\\blue0;}",
         "ColorTableBegin\nColorTableEntry 255 0 0\nColorTableEnd\n"},
        {"component without a number", "{\\colortbl;\\red\\green0\\blue0;}", "ColorTableBegin\n", 10},
        {"text only", "{\\colortbl;white;}", "ColorTableBegin\n", 10},
        {"input ends inside the table", "{\\colortbl;\\red1\\green2\\blue3;", "ColorTableBegin\nColorTableEntry 1 2 3\n", 12},
        {"input ends inside a word", "{\\colortbl;\\red1\\gre", "ColorTableBegin\n", 12},
        {"input ends at once", "{\\colortbl", "ColorTableBegin\n", 12},
    };
    expectHooks(cases);
}

}  // namespace
}  // namespace rtfqdoc::test
