#include "rtf/SpecialChars.h"

#include <gtest/gtest.h>


namespace rtfqdoc {
namespace {

TEST(SpecialChars, BothTablesNameTheSameWordsInTheSameRowsAndFindTheirCodes) {
    const SpecialChar* mac = kMacSpecialChars;
    for (const SpecialChar* ansi = kAnsiSpecialChars; ansi->keyword; ++ansi, ++mac) {
        ASSERT_NE(mac->keyword, nullptr);
        EXPECT_STREQ(ansi->keyword, mac->keyword);
        EXPECT_EQ(SpecialCharCode(ansi->keyword, kAnsiSpecialChars), ansi->code) << ansi->keyword;
        EXPECT_EQ(SpecialCharCode(mac->keyword, kMacSpecialChars), mac->code) << mac->keyword;
    }
    EXPECT_EQ(mac->keyword, nullptr);
    for (const char* other : {"ltrch", "loch", "tabs", "ta", "", "emdashx"})
        EXPECT_EQ(SpecialCharCode(other, kAnsiSpecialChars), -1) << other;
}

}  // namespace
}  // namespace rtfqdoc
