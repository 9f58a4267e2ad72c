/*
 * Checks how RtfControlWord builds its text form (a backslash, the name, any parameter text and
 * one space) from set() with parameter text or from setNumber() with an integer. set() also parses
 * the text into parameter, and a later set() with no parameter clears hasParameter. Overlong names
 * and parameters are cut to their fields before the text form is composed. Each object keeps its
 * own text, so a pointer from Text() survives changes to another word.
 */
#include "rtf/RtfControlWord.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace rtfqdoc {
namespace {

struct TextCase {
    const char* label;
    const char* name;
    const char* parameterText;  // null: no parameter
    const char* expected;
};

// A name that already starts with a backslash gets no second one: "\*" gives "\* ", and "\x" with
// "5" gives "\x5 ".
TEST(RtfControlWord, TextFormIsBackslashNameParameterAndOneSpace) {
    const TextCase cases[] = {
        {"word", "b", nullptr, "\\b "},
        {"word with zero", "b", "0", "\\b0 "},
        {"negative parameter", "fi", "-360", "\\fi-360 "},
        {"control symbol", "~", nullptr, "\\~ "},
        {"control space", " ", nullptr, "\\  "},
        {"name bringing its own backslash", "\\*", nullptr, "\\* "},
        {"backslash name with parameter", "\\x", "5", "\\x5 "},
    };
    for (const TextCase& c : cases) {
        RtfControlWord word;
        word.set(c.name, c.parameterText);
        EXPECT_STREQ(word.Text(), c.expected) << c.label;
        EXPECT_EQ(word.hasParameter, c.parameterText != nullptr) << c.label;
    }
}

TEST(RtfControlWord, SetStoresTheParameterTextAndItsValue) {
    RtfControlWord word;
    word.set("fi", "-360");
    EXPECT_STREQ(word.parameterText, "-360");
    EXPECT_EQ(word.parameter, -360);
    word.set("b");
    EXPECT_FALSE(word.hasParameter);
    EXPECT_STREQ(word.Text(), "\\b ");
}

// INT32_MIN needs eleven characters, which fit within the parameter field's nineteen.
TEST(RtfControlWord, SetNumberStoresTheValueAndItsDecimalText) {
    const struct {
        std::int32_t n;
        const char* text;
    } cases[] = {{0, "0"}, {8, "8"}, {-360, "-360"}, {1252, "1252"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
    RtfControlWord word;
    for (const auto& c : cases) {
        word.setNumber("sl", c.n);
        EXPECT_TRUE(word.hasParameter);
        EXPECT_EQ(word.parameter, c.n);
        EXPECT_STREQ(word.parameterText, c.text);
        EXPECT_EQ(std::string(word.Text()), std::string("\\sl") + c.text + " ");
    }
}

// Forty letters keep 29 and thirty digits keep 19, and Text() is built from the cut fields, so it
// is 1 + 29 + 19 + 1 characters long.
TEST(RtfControlWord, OverlongNameAndParameterAreCutToTheirFields) {
    RtfControlWord word;
    const std::string name(40, 'a');
    const std::string digits(30, '1');
    word.set(name.c_str(), digits.c_str());
    EXPECT_EQ(std::string(word.name), name.substr(0, 29));
    EXPECT_EQ(std::string(word.parameterText), digits.substr(0, 19));
    EXPECT_EQ(std::string(word.Text()), "\\" + name.substr(0, 29) + digits.substr(0, 19) + " ");
}

TEST(RtfControlWord, EachWordKeepsItsOwnTextForm) {
    RtfControlWord first;
    RtfControlWord second;
    first.set("\\*");
    const char* firstText = first.Text();
    EXPECT_STREQ(second.Text(), "\\ ");
    second.set("par");
    EXPECT_STREQ(second.Text(), "\\par ");
    EXPECT_STREQ(firstText, "\\* ");
    // Composing over the first byte must leave the backslash for the next
    // plain word of the same object.
    first.set("b");
    EXPECT_STREQ(first.Text(), "\\b ");
}

}  // namespace
}  // namespace rtfqdoc
