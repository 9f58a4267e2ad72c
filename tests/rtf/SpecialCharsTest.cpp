#include "rtf/SpecialChars.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace rtfqdoc {
namespace {

TEST(SpecialChars, LengthFilterPassesEveryRowOfItsTable) {
    for (const SpecialChar* table : {kAnsiSpecialChars, kMacSpecialChars}) {
        const SpecialCharLengths lengths = SpecialCharLengthsOf(table);
        for (const SpecialChar* row = table; row->keyword; ++row) {
            EXPECT_TRUE(MayBeSpecialChar(row->keyword, lengths)) << row->keyword;
            EXPECT_EQ(SpecialCharCode(row->keyword, table), row->code) << row->keyword;
        }
    }
}

TEST(SpecialChars, LengthFilterRulesOutWordsOfNoRowAndNeverAKeywordItCannotMeasure) {
    const SpecialCharLengths lengths = SpecialCharLengthsOf(kAnsiSpecialChars);
    struct Case {
        std::string_view keyword;
        bool mayBe;
    };
    // Words of LibreOffice output that share a first letter with a row, words
    // of a row's length but another first letter, and what the filter must
    // leave to the table walk.
    constexpr Case kCases[] = {
        {"ltrch", false}, {"loch", false}, {"rtlch", false}, {"b", false},   {"tabs", false},
        {"ta", false},    {"par", false},  {"emdashx", false}, {"lquotf", true}, {"", true},
        {"t123456789012345678901234567890123456789012345678901234567890123", true},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(MayBeSpecialChar(c.keyword, lengths), c.mayBe) << "\"" << c.keyword << "\"";
        if (c.mayBe) continue;
        EXPECT_EQ(SpecialCharCode(std::string(c.keyword).c_str(), kAnsiSpecialChars), -1) << c.keyword;
    }
}

}  // namespace
}  // namespace rtfqdoc
