// Values beyond what the rich document can hold, imported into the builder:
// they are held at the format's limits, never wrapped into other values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/MemoryStreams.h"
#include "richdoc/BodyDescription.h"
#include "richdoc/RichDocBuilder.h"
#include "rtf/reader/RtfImporter.h"

namespace rtfqdoc {
namespace {

// The body the builder collects from the RTF (before it is written).
std::string importedBody(const std::string& rtf) {
    MemoryInputStream input(rtf);
    PushbackReader source(input);
    VectorOutputStream output;
    RichDocBuilder builder(&output);
    RtfImporter importer(&source, &builder, false, false);
    // Read would also write the document and drain the body: parse only.
    const bool read = importer.RtfReader::Read();
    EXPECT_TRUE(read) << rtf;
    return test::describe(builder.body());
}

TEST(RtfImporterRange, DistancesPastSixteenBitsAreHeldAtTheFormatsLimits) {
    const struct {
        const char* words;
        const char* format;  // the paragraph's format in words
    } cases[] = {
        {"\\li720", "left=0.5in"},
        {"\\li40000", "left=3.175in"},
        {"\\li-40000", "left=-3.2in"},
        {"\\fi-70000\\ri99999", "first=-3.2in right=3.175in"},
        {"\\sb200\\sa100", "before=10pt after=5pt"},
        {"\\sb40000\\sa2147483647", "before=255pt after=255pt"},
        {"\\sl240", "line>=12pt"},
        {"\\sl32768", "line>=63pt"},
        {"\\sl-40000", "line=63pt"},
    };
    for (const auto& c : cases) {
        const std::string body = importedBody(std::string("{\\rtf1\\ansi ") + c.words + " x\\par}");
        EXPECT_EQ(body.substr(0, body.find(" | ")), c.format) << c.words;
    }
}

TEST(RtfImporterRange, FontsNumberedPastTheRunsByteTakeTheFirstFont) {
    // 300 fonts, each used in turn: the n-th font used gets number n, and
    // runs name fonts in one byte.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int font = 0; font < 300; ++font) rtf += "{\\f" + std::to_string(font) + " Font" + std::to_string(font) + ";}";
    rtf += "}";
    for (int font = 1; font < 300; ++font) rtf += "\\f" + std::to_string(font) + " x";
    rtf += "}";
    MemoryInputStream input(rtf);
    PushbackReader source(input);
    VectorOutputStream output;
    RichDocBuilder builder(&output);
    RtfImporter importer(&source, &builder, false, false);
    ASSERT_TRUE(importer.RtfReader::Read());
    std::vector<richdoc::RunFormat> formats;  // of the runs that hold text
    builder.body().forEach([](const richdoc::ParagraphFormat&) { return true; },
                           [&formats](const richdoc::RunFormat& format, std::size_t, std::size_t length) {
                               if (length != 0) formats.push_back(format);
                               return true;
                           });
    ASSERT_EQ(formats.size(), 299u);
    EXPECT_EQ(formats[0][0], 1);      // font 1, control
    EXPECT_EQ(formats[254][0], 255);  // the last that fits
    EXPECT_EQ(formats[255][0], 0);    // number 256: the first font, not 256 & 0xFF
    EXPECT_EQ(formats[298][0], 0);
}

}  // namespace
}  // namespace rtfqdoc
