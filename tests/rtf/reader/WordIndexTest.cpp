/*
 * Checks findWord, which maps the key of a control-word name to a kind and a row in the table that
 * defines the name. Every keyword of the special-character, property and destination tables, plus
 * four single words, must come back with its own kind and row, and names that only resemble
 * keywords must come back Unknown.
 */
#include "rtf/reader/WordIndex.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "rtf/SpecialChars.h"
#include "rtf/reader/PropertyTables.h"

namespace rtfqdoc {
namespace {

// Looks up the key that NameKey::of computes, the same key that the tokenizer's nameKey() is
// tested to equal.
WordAction find(const std::string& name) { return findWord(NameKey::of(name)); }

void expectFound(const std::string& name, WordKind kind, unsigned row) {
    const WordAction action = find(name);
    EXPECT_EQ(action.kind, kind) << name;
    EXPECT_EQ(action.row, row) << name;
}

// Every keyword of every set is found with its own set and row, so no two
// sets share a keyword and none shadows another.
TEST(WordIndex, FindsEveryKeywordOfEverySetWithItsRow) {
    expectFound("'", WordKind::HexEscape, 0);
    expectFound("bin", WordKind::Bin, 0);
    expectFound("page", WordKind::Page, 0);
    expectFound("u", WordKind::Unicode, 0);
    // kAnsiSpecialChars ends with an entry whose keyword is null, while the other two tables are
    // walked by their array size.
    for (unsigned row = 0; kAnsiSpecialChars[row].keyword; ++row)
        expectFound(kAnsiSpecialChars[row].keyword, WordKind::Special, row);
    for (unsigned row = 0; row < std::size(kControlWords); ++row)
        expectFound(kControlWords[row].keyword, WordKind::Property, row);
    for (unsigned row = 0; row < std::size(kDestinations); ++row)
        expectFound(kDestinations[row].keyword, WordKind::Destination, row);
}

TEST(WordIndex, OtherNamesAreUnknown) {
    // Wrong case, prefixes, keywords with bytes added (a trailing space, an embedded NUL, extra
    // letters), the empty name, and long names of 16, 17 and 26 bytes.
    const std::string names[] = {"loch", "B", "bb", "", "pardx", "deffx", "Par", "pa", "binx", "tab ", "ulnonex",
                                 std::string("pa\0", 3), "outlinelevelxxxx", "outlinelevelxxxxx",
                                 "abcdefghijklmnopqrstuvwxyz"};
    for (const std::string& name : names)
        EXPECT_EQ(find(name).kind, WordKind::Unknown) << name;
}

}  // namespace
}  // namespace rtfqdoc
