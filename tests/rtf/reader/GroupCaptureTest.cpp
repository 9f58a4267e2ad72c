/*
 * Checks the groups the reader captures whole: style sheets and info groups are rebuilt as text
 * and announced at once, pictures come with their blipuid identifier, and bookmark starts with a
 * cleaned name. The rebuilt text drops the delimiter after a word, so {\info x} comes back as
 * {\infox}. It keeps escapes and raw bytes, and its closing brace raises no group hook. Captures
 * reuse one buffer, so each group's text holds nothing of the one before.
 */
#include "rtf/reader/GroupCapture.h"

#include <gtest/gtest.h>

#include <string>

#include "HookCases.h"

namespace rtfqdoc::test {
namespace {

TEST(GroupCapture, RebuildsStyleSheetAndInfoGroups) {
    const HookCase cases[] = {
        {"style sheet without the delimiter after the word", "{\\stylesheet {\\s1 Heading;}}x",
         "StyleSheet {\\stylesheet{\\s1 Heading;}}\nText x\n"},
        {"info keeps its nested groups", "{\\info{\\author A}}", "Info {\\info{\\author A}}\n"},
        {"escaped braces do not count", "{\\info{\\title a \\} b}}x", "Info {\\info{\\title a \\} b}}\nText x\n"},
        {"escaped backslash before a brace", "{\\info{\\title a\\\\}}x", "Info {\\info{\\title a\\\\}}\nText x\n"},
        {"bytes are kept raw", "{\\info{\\title \\'e9\r\n\xff}}", "Info {\\info{\\title \\'e9\\x0D\\x0A\\xFF}}\n"},
        {"the group closes without announcing", "{\\b{\\info x}y}", "Bold 1\nInfo {\\infox}\nText y\nBold 0\n"},
    };
    expectHooks(cases);
}

TEST(GroupCapture, ReadsPicturesWithIdentifierAndBinaryData) {
    const std::string longId(300, 'a');
    const std::string bigData(100'000, 'f');
    const HookCase cases[] = {
        {"identifier", "{\\pict{\\*\\blipuid 00ff}\\pngblip 89504e47}",
         "Picture [00ff] {\\pict{\\*\\blipuid 00ff}\\pngblip 89504e47}\n"},
        {"no identifier", "{\\pict\\wmetafile8 0102}", "Picture [] {\\pict\\wmetafile8 0102}\n"},
        {"identifier cut to 255 characters", "{\\pict{\\*\\blipuid " + longId + "}}",
         "Picture [" + longId.substr(0, 255) + "] {\\pict{\\*\\blipuid " + longId + "}}\n"},
        {"identifier runs to the end without a brace", "{\\pict\\blipuid 12\\}}",
         "Picture [12\\] {\\pict\\blipuid 12\\}}\n"},
        {"bin data is taken whole", "{\\pict\\pngblip\\bin4 }{\\x}y", "Picture [] {\\pict\\pngblip\\bin4 }{\\x}\nText y\n"},
        {"bin data in a nested group", "{\\pict{\\bin2 }}}}y", "Picture [] {\\pict{\\bin2 }}}}\nText y\n"},
        {"control: other words with parameters", "{\\pict\\picw10\\bing2 }y", "Picture [] {\\pict\\picw10\\bing2 }\nText y\n"},
        // Captures share one buffer: a group keeps none of the one before.
        {"a shorter picture after a longer one", "{\\pict{\\*\\blipuid 00ff}\\pngblip 89504e47}{\\pict 01}",
         "Picture [00ff] {\\pict{\\*\\blipuid 00ff}\\pngblip 89504e47}\nPicture [] {\\pict01}\n"},
        {"a small picture after one larger than the buffer kept", "{\\pict " + bigData + "}{\\pict 02}",
         "Picture [] {\\pict" + bigData + "}\nPicture [] {\\pict02}\n"},
    };
    expectHooks(cases);
}

// Letters, digits and inner spaces stay, while punctuation at either end is cut: _Toc1. becomes
// Toc1, and __ leaves nothing, so no hook is raised. A bookmark end is skipped as a group instead.
TEST(GroupCapture, ReadsBookmarksByName) {
    const HookCase cases[] = {
        {"bookmark", "{\\*\\bkmkstart intro}x", "StarDestination\nBookmark intro\nText x\n"},
        {"leading and trailing punctuation is cut", "{\\*\\bkmkstart _Toc1.}",
         "StarDestination\nBookmark Toc1\n"},
        {"inner spaces stay", "{\\*\\bkmkstart my mark}", "StarDestination\nBookmark my mark\n"},
        {"a name without letters or digits raises nothing", "{\\*\\bkmkstart __}x", "StarDestination\nText x\n"},
        {"bookmark end is skipped", "{\\*\\bkmkend intro}x", "StarDestination\nGroupSkipChanged 1\nText x\n"},
    };
    expectHooks(cases);
}

// A capture still open at the end of input announces nothing, and neither does a destination word
// at the outermost level.
TEST(GroupCapture, FailsWhenTheInputEndsInsideTheGroup) {
    const HookCase cases[] = {
        {"info", "{\\info{\\author A}", "", 12},
        {"control: info closed", "{\\info{\\author A}}", "Info {\\info{\\author A}}\n"},
        {"inside bin data", "{\\pict\\bin10 abc", "", 12},
        {"after a backslash", "{\\stylesheet\\", "", 12},
        {"inside a word", "{\\pict\\bin", "", 12},
        {"bookmark", "{\\*\\bkmkstart a", "StarDestination\n", 12},
        {"destination at the outermost level", "\\info x}", "", 1},
    };
    expectHooks(cases);
}

// bookmarkName drops the braces and backslash around a1 as punctuation, and an empty or
// all-punctuation text gives an empty name.
TEST(GroupCapture, PictureIdentifierAndBookmarkName) {
    EXPECT_EQ(pictureIdentifier("{\\pict{\\*\\blipuid 0a1b}}"), "0a1b");
    EXPECT_EQ(pictureIdentifier("{\\pict}"), "");
    EXPECT_EQ(pictureIdentifier("blipuid"), "");
    EXPECT_EQ(bookmarkName("{\\a1}"), "a1");
    EXPECT_EQ(bookmarkName("{\\}"), "");
    EXPECT_EQ(bookmarkName(""), "");
}

}  // namespace
}  // namespace rtfqdoc::test
