/*
 * Tests FontNumbering, which gives the fonts of a table numbers in the order they are first used.
 * When a later table replaces the first, the numbers already used are kept. It can also renumber
 * the fonts by table position and fill a map from each old number to the new one.
 */
#include "richdoc/FontNumbering.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace rtfqdoc {
namespace {

void table(FontNumbering& fonts, std::initializer_list<const char*> names) {
    fonts.beginTable();
    for (const char* name : names) fonts.add(name);
}

std::string names(const FontNumbering& fonts) {
    std::string joined;
    // The bound 1000 is above every number given out here, so all names come back in number order.
    for (const std::string& name : fonts.namesByNumber(1000)) joined += name + ";";
    return joined;
}

TEST(FontNumbering, NumbersFontsByFirstUse) {
    FontNumbering fonts;
    table(fonts, {"A", "Bb", "C"});
    EXPECT_EQ(fonts.use(2), 0);
    EXPECT_EQ(fonts.use(0), 1);
    EXPECT_EQ(fonts.use(2), 0);
    EXPECT_EQ(fonts.use(3), -1);  // outside the table: no number given
    EXPECT_EQ(fonts.count(), 2u);
    EXPECT_EQ(names(fonts), "C;A;");
    EXPECT_EQ(fonts.namesSize(), 4u);
    EXPECT_EQ(fonts.namesByNumber(1), std::vector<std::string>{"C"});
}

TEST(FontNumbering, ALaterTableKeepsTheNumbersGivenOut) {
    FontNumbering fonts;
    table(fonts, {"A", "B"});
    fonts.use(1);
    table(fonts, {"C", "D"});
    EXPECT_TRUE(fonts.hasReplacedFonts());
    // B was used before the second table, so it keeps number 0 and the new fonts C and D take 1
    // and 2.
    EXPECT_EQ(fonts.use(0), 1);
    EXPECT_EQ(fonts.use(1), 2);
    EXPECT_EQ(names(fonts), "B;C;D;");
    EXPECT_EQ(fonts.namesSize(), 6u);
    // control: an unused font of the earlier table is gone with it
    FontNumbering unused;
    table(unused, {"A"});
    table(unused, {"B"});
    EXPECT_FALSE(unused.hasReplacedFonts());
    EXPECT_EQ(unused.use(0), 0);
    EXPECT_EQ(names(unused), "B;");
}

TEST(FontNumbering, NumberingByPositionMapsTheFontsUsedBefore) {
    FontNumbering fonts;
    table(fonts, {"A", "B", "C"});
    fonts.use(2);  // 0
    fonts.use(0);  // 1
    FontNumbering::FontMap map;
    EXPECT_TRUE(fonts.numberByPosition(map));
    // Old number 0 was C, which sits at table position 2, and old number 1 was A, at position 0.
    // Every other entry maps to itself.
    EXPECT_EQ(map[0], 2);  // C's runs
    EXPECT_EQ(map[1], 0);  // A's runs
    EXPECT_EQ(map[2], 2);  // the identity elsewhere
    EXPECT_EQ(fonts.count(), 3u);
    EXPECT_EQ(names(fonts), "A;B;C;");
    EXPECT_EQ(fonts.use(1), 1);
    // control: fonts already in table order map nothing
    FontNumbering ordered;
    table(ordered, {"A", "B"});
    ordered.use(0);
    EXPECT_FALSE(ordered.numberByPosition(map));
    EXPECT_EQ(map[0], 0);
}

TEST(FontNumbering, ARunNamesFontsPastItsByteAsTheFirstFont) {
    EXPECT_EQ(FontNumbering::runFont(0), 0);
    EXPECT_EQ(FontNumbering::runFont(255), 255);
    // 256 does not fit in one byte, so the run names font 0.
    EXPECT_EQ(FontNumbering::runFont(256), 0);
}

}  // namespace
}  // namespace rtfqdoc
