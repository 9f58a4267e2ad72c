/*
 * Checks that findControlWord returns each keyword's own kControlWords row by address, and null
 * for near misses, a wrong case and the empty string.
 */
#include "rtf/reader/PropertyTables.h"

#include <gtest/gtest.h>

namespace rtfqdoc {
namespace {

TEST(PropertyTables, FindControlWordReturnsTheRowOfEveryKeywordAndNothingElse) {
    for (const ControlWordEntry& entry : kControlWords) EXPECT_EQ(findControlWord(entry.keyword), &entry) << entry.keyword;
    for (const char* other : {"loch", "B", "bb", "", "pardx", "deffx"}) EXPECT_EQ(findControlWord(other), nullptr) << other;
}

}  // namespace
}  // namespace rtfqdoc
