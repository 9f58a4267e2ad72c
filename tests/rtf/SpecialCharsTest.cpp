#include "rtf/SpecialChars.h"

#include <gtest/gtest.h>


namespace rtfqdoc {
namespace {

// The reader finds a special character's row once and reads its code from
// whichever table is current.
TEST(SpecialChars, BothTablesNameTheSameWordsInTheSameRows) {
    const SpecialChar* mac = kMacSpecialChars;
    for (const SpecialChar* ansi = kAnsiSpecialChars; ansi->keyword; ++ansi, ++mac) {
        ASSERT_NE(mac->keyword, nullptr);
        EXPECT_STREQ(ansi->keyword, mac->keyword);
    }
    EXPECT_EQ(mac->keyword, nullptr);
}

}  // namespace
}  // namespace rtfqdoc
