/*
 * Checks that readPictureGroup pulls a picture's format, data bytes and goal size in twips out of
 * an RTF group given as text.
 */
#include "html/writer/PictureGroup.h"

#include <gtest/gtest.h>

#include <string>

namespace rtfqdoc {
namespace {

TEST(PictureGroup, ReadsFormatDataAndSize) {
    // Hex digits are decoded while whitespace, nested groups and control symbols are skipped, and
    // \bin takes raw bytes, even a brace. Sizes come only from both goals, with picw and pich
    // ignored, scaled by percent (2000 at 50 is 1000) and capped at 1,000,000,000. GIF bytes
    // override the keyword.
    const struct {
        const char* name;
        std::string group;
        const char* format;
        std::string data;
        std::int64_t width, height;
    } cases[] = {
        {"hex digits with line breaks", "{\\pict\\wmetafile8\\picw5\\pich5 01 02\r\n0a0B}", "wmf", "\x01\x02\x0A\x0B", 0, 0},
        // The identifier's hex digits belong to a nested group, not the picture.
        {"nested group", "{\\pict{\\*\\blipuid 0123456789abcdef}\\pngblip 4142}", "png", "AB", 0, 0},
        {"wrapped in shppict", "{\\*\\shppict{\\pict\\emfblip 41}}", "emf", "A", 0, 0},
        {"binary data", std::string("{\\pict\\jpegblip\\bin4 \xFF\xD8\xFF}}"), "jpeg", "\xFF\xD8\xFF}", 0, 0},
        {"bin count past the end", "{\\pict\\bin99 AB", "", "AB", 0, 0},
        {"odd last digit dropped", "{\\pict 414}", "", "A", 0, 0},
        {"goal scaled", "{\\pict\\picwgoal2000\\pichgoal1000\\picscalex50\\picscaley200 00}", "", std::string(1, '\0'), 1000, 2000},
        {"one goal only", "{\\pict\\picwgoal2000 00}", "", std::string(1, '\0'), 0, 0},
        {"huge goal held", "{\\pict\\picwgoal99999999999999999999\\pichgoal1 00}", "", std::string(1, '\0'), 1'000'000'000, 1},
        {"control symbols skipped", "{\\pict\\'41\\~\\macpict 42}", "pict", "B", 0, 0},
        {"data ends at the group", "{\\pict 41}42", "", "A", 0, 0},
        {"no pict", "{\\*\\blipuid 4142}", "", "", 0, 0},
        {"backslash at the end", "{\\pict 41\\", "", "A", 0, 0},
        {"GIF by its bytes", "{\\pict\\wmetafile 474946383761}", "gif", "GIF87a", 0, 0},
    };
    for (const auto& c : cases) {
        // An odd trailing digit is dropped, and reading stops at the group's closing brace or a
        // final backslash.
        const PictureGroup picture = readPictureGroup(c.group);
        EXPECT_EQ(picture.format, c.format) << c.name;
        EXPECT_EQ(picture.data, c.data) << c.name;
        EXPECT_EQ(picture.widthTwips, c.width) << c.name;
        EXPECT_EQ(picture.heightTwips, c.height) << c.name;
    }
}

}  // namespace
}  // namespace rtfqdoc
