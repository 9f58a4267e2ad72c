/*
 * Checks that the four-byte run format and the twelve-byte paragraph format unpack into field
 * structs and pack back to the same bytes, and that the twip conversions truncate toward zero.
 * Each case table pairs bytes with the fields a lambda sets on a default struct. One loop checks
 * both directions, so a pack fault and an unpack fault cannot hide each other.
 */
#include "doc/RichDocFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace rtfqdoc::richdoc {
namespace {

struct RunCase {
    std::string name;
    RunFormat bytes;
    RunFields fields;
};

// Starts from a default RunFields, which must match 00 18 00 00, and applies only the case's
// changes.
RunFields run(auto change) {
    RunFields fields;
    change(fields);
    return fields;
}

// Each field at a value that sets its own bits and no other's, so that a
// field packed into the wrong place shows.
const RunCase kRunCases[] = {
    {"default", {0x00, 0x18, 0x00, 0x00}, RunFields{}},
    {"font", {0x07, 0x18, 0x00, 0x00}, run([](RunFields& f) { f.font = 7; })},
    {"size", {0x00, 0xFF, 0x00, 0x00}, run([](RunFields& f) { f.halfPoints = 255; })},
    {"colour", {0x00, 0x18, 0x0F, 0x00}, run([](RunFields& f) { f.color = 15; })},
    {"highlight", {0x00, 0x18, 0x90, 0x00}, run([](RunFields& f) { f.highlight = 9; })},
    {"bold", {0x00, 0x18, 0x00, 0x01}, run([](RunFields& f) { f.bold = true; })},
    {"italic", {0x00, 0x18, 0x00, 0x02}, run([](RunFields& f) { f.italic = true; })},
    {"underline", {0x00, 0x18, 0x00, 0x04}, run([](RunFields& f) { f.underline = true; })},
    {"strike", {0x00, 0x18, 0x00, 0x08}, run([](RunFields& f) { f.strike = true; })},
    {"superscript", {0x00, 0x18, 0x00, 0x10}, run([](RunFields& f) { f.superscript = true; })},
    {"subscript", {0x00, 0x18, 0x00, 0x20}, run([](RunFields& f) { f.subscript = true; })},
    {"every flag", {0x02, 0x14, 0x53, 0x3F}, run([](RunFields& f) {
         // Colour 3 takes the low nibble and highlight 5 the high nibble of byte 2, giving 0x53;
         // the six flags fill bits 0 to 5 of byte 3 as 0x3F.
         f.font = 2, f.halfPoints = 20, f.color = 3, f.highlight = 5;
         f.bold = f.italic = f.underline = f.strike = f.superscript = f.subscript = true;
     })},
    // A picture's number lies in the font and size bytes, low byte first.
    {"picture", {0x05, 0x00, 0x30, 0x80}, run([](RunFields& f) {
         // With 0x80 in byte 3 the first two bytes are the picture number, so font and size stay
         // at their defaults while byte 2's high nibble still gives highlight 3.
         f.kind = RunKind::Picture, f.picture = 5, f.highlight = 3, f.font = 0, f.halfPoints = 24;
     })},
    {"picture past 255", {0x2C, 0x01, 0x00, 0x80}, run([](RunFields& f) {
         f.kind = RunKind::Picture, f.picture = 300;
     })},
    {"bookmark", {0x01, 0x1C, 0x02, 0x81}, run([](RunFields& f) {
         // A bookmark (0x81), unlike a picture, keeps font, size (0x1C is 28 half-points) and
         // colour in their usual bytes.
         f.kind = RunKind::Bookmark, f.font = 1, f.halfPoints = 28, f.color = 2;
     })},
    // An undefined marker byte comes back as it was, for a reader to refuse.
    {"undefined marker", {0x00, 0x18, 0x00, 0x9F}, run([](RunFields& f) { f.kind = static_cast<RunKind>(0x9F); })},
};

TEST(RunFields, UnpackAndPackAreInverses) {
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        const RunFields unpacked = RunFields::unpack(c.bytes);
        EXPECT_EQ(unpacked, c.fields);
        EXPECT_EQ(c.fields.pack(), c.bytes);
        EXPECT_EQ(unpacked.isMarker(), isMarker(c.bytes));
    }
}

TEST(RunFields, BitsTheFormatKeepsZeroAreDropped) {
    // Bit 6 of the flags byte of a text run.
    EXPECT_EQ((RunFields::unpack(RunFormat{0x00, 0x18, 0x00, 0x41}).pack()), (RunFormat{0x00, 0x18, 0x00, 0x01}));
    // Fields past their bits are cut to them.
    RunFields wide;
    wide.color = 0x1F;
    wide.highlight = 0x12;
    // Colour 0x1F keeps nibble F and highlight 0x12 keeps 2, so byte 2 is 0x2F.
    EXPECT_EQ(wide.pack(), (RunFormat{0x00, 0x18, 0x2F, 0x00}));
}

struct ParagraphCase {
    std::string name;
    ParagraphFormat bytes;
    ParagraphFields fields;
};

ParagraphFields paragraph(auto change) {
    ParagraphFields fields;
    change(fields);
    return fields;
}

// Byte order: space before, space after, left, first-line and right indents as signed bytes,
// alignment with flags, style, line spacing, outline level.
const ParagraphCase kParagraphCases[] = {
    {"empty", {}, ParagraphFields{}},
    {"space before", {255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, paragraph([](ParagraphFields& f) { f.spaceBefore = 255; })},
    {"space after", {0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, paragraph([](ParagraphFields& f) { f.spaceAfter = 6; })},
    {"negative indents", {0, 0, 0xF6, 0x80, 0xFF, 0, 0, 0, 0, 0, 0, 0}, paragraph([](ParagraphFields& f) {
         f.leftIndent = -10, f.firstLineIndent = -128, f.rightIndent = -1;
     })},
    {"positive indents", {0, 0, 20, 127, 1, 0, 0, 0, 0, 0, 0, 0}, paragraph([](ParagraphFields& f) {
         f.leftIndent = 20, f.firstLineIndent = 127, f.rightIndent = 1;
     })},
    {"justified", {0, 0, 0, 0, 0, 0x03, 0, 0, 0, 0, 0, 0},
     paragraph([](ParagraphFields& f) { f.alignment = Alignment::Justified; })},
    {"centred with breaks and keeps", {0, 0, 0, 0, 0, 0xE1, 0, 0, 0, 0, 0, 0}, paragraph([](ParagraphFields& f) {
         // Centred is 1 in the low bits of byte 5; the three booleans fill its top three bits, so
         // the byte is 0xE1.
         f.alignment = Alignment::Centered, f.pageBreakBefore = f.keepTogether = f.keepWithNext = true;
     })},
    {"style", {0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0}, paragraph([](ParagraphFields& f) { f.style = 200; })},
    {"one and a half lines", {0, 0, 0, 0, 0, 0, 0, 0x43, 0, 0, 0, 0}, paragraph([](ParagraphFields& f) {
         // Byte 7 keeps the mode in its top two bits and the amount in its low six: 0x43 is mode 1
         // with 3, 0x92 mode 2 with 18, 0xFF mode 3 with 63.
         f.lineSpacingMode = LineSpacingMode::Multiple, f.lineSpacing = 3;
     })},
    {"at least 18 points", {0, 0, 0, 0, 0, 0, 0, 0x92, 0, 0, 0, 0}, paragraph([](ParagraphFields& f) {
         f.lineSpacingMode = LineSpacingMode::AtLeast, f.lineSpacing = 18;
     })},
    {"exactly 63 points", {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0}, paragraph([](ParagraphFields& f) {
         f.lineSpacingMode = LineSpacingMode::Exactly, f.lineSpacing = 63;
     })},
    {"outline level", {0, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0, 0, 0},
     paragraph([](ParagraphFields& f) { f.outlineLevelPlusOne = 15; })},
};

TEST(ParagraphFields, UnpackAndPackAreInverses) {
    for (const ParagraphCase& c : kParagraphCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParagraphFields::unpack(c.bytes), c.fields);
        EXPECT_EQ(c.fields.pack(), c.bytes);
    }
}

TEST(ParagraphFields, BitsTheFormatKeepsZeroAreDropped) {
    // Bits 2 to 4 of byte 5, the high nibble of byte 8 and bytes 9 to 11 belong to no field, so
    // only outline level 2 comes back.
    const ParagraphFormat reserved = {0, 0, 0, 0, 0, 0x1C, 0, 0, 0xF2, 0xAA, 0xBB, 0xCC};
    EXPECT_EQ(ParagraphFields::unpack(reserved).pack(), (ParagraphFormat{0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0, 0, 0}));
}

TEST(FormatUnits, ConvertTwipsTruncatingTowardZero) {
    // Twips divide by 20 for points, 36 for indent units and 120 for half-lines, so -39 gives -1
    // and -35 gives 0.
    EXPECT_EQ(pointsFromTwips(6000), 300);
    EXPECT_EQ(pointsFromTwips(-39), -1);
    EXPECT_EQ(pointsFromTwips(19), 0);
    EXPECT_EQ(indentUnitsFromTwips(720), 20);
    EXPECT_EQ(indentUnitsFromTwips(-360), -10);
    EXPECT_EQ(indentUnitsFromTwips(-35), 0);
    EXPECT_EQ(halfLinesFromTwips(360), 3);
    // The reverse helpers multiply by the same factors: -128 × 36 = -4608.
    EXPECT_EQ(twipsFromPoints(255), 5100);
    EXPECT_EQ(twipsFromIndentUnits(-128), -4608);
    EXPECT_EQ(twipsFromHalfLines(63), 7560);
}

}  // namespace
}  // namespace rtfqdoc::richdoc
