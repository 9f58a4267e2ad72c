#include "rtf/KeywordIndex.h"

#include <gtest/gtest.h>

#include <string_view>


namespace rtfqdoc {
namespace {

struct Row {
    std::string_view keyword;
    int value;
};

// A duplicate keyword, an empty keyword and keywords that are prefixes of
// each other, in the few slots that force collisions.
constexpr Row kRows[] = {{"b", 0}, {"bin", 1}, {"", 2}, {"b", 3}, {"bullet", 4}, {"ul", 5}};
constexpr KeywordIndex<8> kIndex(kRows, [](const Row& row) { return row.keyword; });

TEST(KeywordIndex, AnswersWhatASearchInRowOrderAnswers) {
    struct Case {
        std::string_view keyword;
        int row;
    };
    constexpr Case kCases[] = {
        {"b", 0}, {"bin", 1}, {"bullet", 4}, {"ul", 5},         // every keyword, the duplicate at its first row
        {"", -1}, {"bi", -1}, {"bins", -1}, {"B", -1}, {"u", -1},  // empty rows are not indexed; exact and case-sensitive
    };
    for (const Case& c : kCases) EXPECT_EQ(kIndex.find(c.keyword), c.row) << "keyword \"" << c.keyword << "\"";
}

}  // namespace
}  // namespace rtfqdoc
