#include "rtf/reader/ShadingPalette.h"

#include <gtest/gtest.h>

namespace rtfqdoc {
namespace {

TEST(ShadingPalette, FindsTheNearestFixedHighlightColour) {
    const struct {
        int red, green, blue;
        int number;
    } cases[] = {
        {0, 0, 0, 1},        {0, 0, 255, 2},     {0, 255, 255, 3},   {0, 255, 0, 4},
        {255, 0, 255, 5},    {255, 0, 0, 6},     {255, 255, 0, 7},   {0, 0, 128, 9},
        {0, 128, 128, 10},   {0, 128, 0, 11},    {128, 0, 128, 12},  {128, 0, 0, 13},
        {128, 128, 0, 14},   {128, 128, 128, 15}, {192, 192, 192, 16},
        {255, 255, 255, 0},  {240, 240, 240, 0},                     // white and near white: none
        {224, 225, 224, 0},                                          // as near to white as to light grey
        {-5, 300, 9999, 3},  {INT32_MIN, INT32_MIN, INT32_MAX, 2},   // components clamped first
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShadingPalette::nearestHighlight(c.red, c.green, c.blue), c.number)
            << c.red << " " << c.green << " " << c.blue;
}

TEST(ShadingPalette, NumbersEntriesAsTheColourTableDoes) {
    ShadingPalette palette;
    palette.addColor(255, 0, 0);  // entry 0 is never a highlight
    palette.addAutomatic();
    palette.addColor(0, 0, 128);
    EXPECT_EQ(palette.highlightFor(0), 0);
    EXPECT_EQ(palette.highlightFor(1), 0);
    EXPECT_EQ(palette.highlightFor(2), 9);
    EXPECT_EQ(palette.highlightFor(3), 0);
    EXPECT_EQ(palette.highlightFor(-1), 0);
    EXPECT_EQ(palette.highlightFor(INT32_MAX), 0);
    palette.clear();
    EXPECT_EQ(palette.highlightFor(2), 0);
}

TEST(ShadingPalette, HighlightNumbersNameEntriesTheTableHas) {
    ShadingPalette palette;
    EXPECT_EQ(palette.highlightNamed(2), 2);  // no table: the fixed numbering
    palette.addAutomatic();
    palette.addColor(255, 255, 0);
    palette.addAutomatic();
    palette.addColor(255, 255, 255);
    EXPECT_EQ(palette.highlightNamed(0), 0);
    EXPECT_EQ(palette.highlightNamed(1), 7);
    EXPECT_EQ(palette.highlightNamed(2), 0);  // an empty entry
    EXPECT_EQ(palette.highlightNamed(3), 0);  // white
    EXPECT_EQ(palette.highlightNamed(4), 4);  // past the table
    EXPECT_EQ(palette.highlightNamed(-1), -1);
    palette.clear();
    EXPECT_EQ(palette.highlightNamed(1), 1);
}

TEST(ShadingPalette, KeepsABoundedNumberOfEntries) {
    ShadingPalette palette;
    for (std::size_t i = 0; i < ShadingPalette::kMaxEntries + 10; ++i) palette.addColor(0, 0, 128);
    EXPECT_EQ(palette.highlightFor(ShadingPalette::kMaxEntries - 1), 9);
    EXPECT_EQ(palette.highlightFor(ShadingPalette::kMaxEntries), 0);
    // An entry read but not kept is in the table all the same: no highlight.
    EXPECT_EQ(palette.highlightNamed(static_cast<std::int32_t>(ShadingPalette::kMaxEntries)), 0);
}

}  // namespace
}  // namespace rtfqdoc
