#include "richdoc/RichDocBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "BodyDescription.h"
#include "io/MemoryStreams.h"

namespace rtfqdoc {
namespace {

using test::describe;
using test::hex;

struct Case {
    const char* name;
    std::function<void(RichDocBuilder&)> events;
    const char* expected;
};

void colors(RichDocBuilder& b, int count) {
    b.BeginColorTable();
    for (int i = 1; i <= count; ++i) b.AddColor(i, i, i);
    b.EndColorTable();
}

void fonts(RichDocBuilder& b, std::initializer_list<const char*> names) {
    b.BeginFontTable();
    for (const char* name : names) b.AddFont(name);
    b.EndFontTable();
}

const Case kRunCases[] = {
    {"NewBuilderHoldsOneEmptyDefaultRun", [](RichDocBuilder&) {}, "000000000000000000000000: 00180000''\n"},
    {"PropertiesBeforeTextChangeTheSameRun",
     [](RichDocBuilder& b) { b.SetBold(true); b.SetItalic(true); b.SetFontSize(20); },
     "000000000000000000000000: 00140003''\n"},
    {"PropertyAfterTextStartsARun",
     [](RichDocBuilder& b) { b.WriteString("a"); b.SetBold(true); b.WriteString("b"); },
     "000000000000000000000000: 00180000'a' 00180001'b'\n"},
    {"FlagsClearIndependently",
     [](RichDocBuilder& b) {
         b.SetUnderline(true); b.SetStrikeout(true); b.SetSubscript(true);
         b.PutChar('x'); b.SetStrikeout(false); b.SetSuperscript(false); b.PutChar('y');
     },
     "000000000000000000000000: 0018002C'x' 00180024'y'\n"},
    {"SuperscriptReplacesSubscript",
     [](RichDocBuilder& b) {
         b.SetSubscript(true); b.PutChar('x'); b.SetSuperscript(true); b.PutChar('y');
         b.SetSuperscript(false); b.PutChar('z');
     },
     "000000000000000000000000: 00180020'x' 00180010'y' 00180000'z'\n"},
    {"SubscriptReplacesSuperscript",
     [](RichDocBuilder& b) {
         b.SetBold(true); b.SetSuperscript(true); b.PutChar('x'); b.SetSubscript(true); b.PutChar('y');
         b.SetSubscript(false); b.PutChar('z');
     },
     "000000000000000000000000: 00180011'x' 00180021'y' 00180001'z'\n"},
    {"TabOpensARunWithTheSameFormat",
     [](RichDocBuilder& b) { b.SetBold(true); b.Write("x\ty", 3); },
     "000000000000000000000000: 00180001'x' 00180001'\ty'\n"},
    {"EachOfTwoTabsGetsItsOwnRun", [](RichDocBuilder& b) { b.WriteString("\t\t"); },
     "000000000000000000000000: 00180000'\t' 00180000'\t'\n"},
    {"TextIsKeptByteForByte", [](RichDocBuilder& b) { b.Write("a\xff\r\n", 4); b.PutChar(0x1E9); },
     "000000000000000000000000: 00180000'a\xff\r\n\xe9'\n"},
    {"ParagraphEndCarriesFormatsOver",
     [](RichDocBuilder& b) {
         b.SetAlignment(2); b.SetKeepWithNext(true); b.SetPageBreakBefore(true); b.SetPageBreakBefore(false);
         b.SetBold(true); b.WriteString("a"); b.SetItalic(true); b.EndParagraph(); b.WriteString("b");
     },
     "000000000082000000000000: 00180001'a' 00180003''\n000000000082000000000000: 00180003'b'\n"},
    {"PageBreakBeforeStaysOnUntilTurnedOff",
     [](RichDocBuilder& b) {
         b.SetPageBreakBefore(true); b.EndParagraph(); b.EndParagraph(); b.SetPageBreakBefore(false);
         b.EndParagraph();
     },
     "000000000020000000000000: 00180000''\n000000000020000000000000: 00180000''\n"
     "000000000000000000000000: 00180000''\n000000000000000000000000: 00180000''\n"},
    {"PageBreakMarksOnlyTheNextParagraph",
     [](RichDocBuilder& b) { b.WriteString("a"); b.PageBreak(); b.WriteString("b"); b.EndParagraph(); },
     "000000000000000000000000: 00180000'a'\n000000000020000000000000: 00180000'b'\n"
     "000000000000000000000000: 00180000''\n"},
    {"BookmarkIsAMarkerRunThenTextResumesTheFormat",
     [](RichDocBuilder& b) {
         b.SetBold(true); b.WriteString("a"); b.SetColor(0); b.AddBookmark("mark"); b.WriteString("b");
     },
     "000000000000000000000000: 00180001'a' 00180081'mark' 00180001'b'\n"},
    {"TextAfterAPictureKeepsTheFormatBeforeIt",
     [](RichDocBuilder& b) { b.SetBold(true); b.AddPicture("id", "{x}", 3); b.EndParagraph(); b.WriteString("b"); },
     "000000000000000000000000: 00000080'' 00180001''\n000000000000000000000000: 00180001'b'\n"},
    {"FontSizeAboveAByteIsClamped",
     [](RichDocBuilder& b) { b.SetFontSize(300); b.PutChar('a'); b.SetFontSize(-4); b.PutChar('b'); },
     "000000000000000000000000: 00FF0000'a' 00000000'b'\n"},
    {"HighlightNumbersAboveEightShiftDown",
     [](RichDocBuilder& b) {
         b.SetHighlight(7); b.PutChar('a'); b.SetHighlight(8); b.PutChar('b');
         b.SetHighlight(9); b.PutChar('c'); b.SetHighlight(16); b.PutChar('d');
     },
     "000000000000000000000000: 00187000'a' 00188000'b' 00188000'c' 0018F000'd'\n"},
};

const Case kFontAndColorCases[] = {
    {"FontsAreNumberedByFirstUse",
     [](RichDocBuilder& b) {
         fonts(b, {"X", "Y"}); b.SetFont(1); b.PutChar('y'); b.SetFont(0); b.PutChar('x');
         b.SetFont(1); b.PutChar('y');
     },
     "000000000000000000000000: 00180000'y' 01180000'x' 00180000'y'\n"},
    {"FontOutsideTheTableLeavesTheRun",
     [](RichDocBuilder& b) { b.SetFont(0); b.PutChar('a'); fonts(b, {"X"}); b.SetFont(1); b.SetFont(-1); b.PutChar('b'); },
     "000000000000000000000000: 00180000'ab'\n"},
    {"StyleSheetNumbersFontsByPosition",
     [](RichDocBuilder& b) { fonts(b, {"X", "Y", "Z"}); b.SetStyleSheet(""); b.SetFont(2); b.PutChar('z'); },
     "000000000000000000000000: 02180000'z'\n"},
    {"RunsBeforeTheStyleSheetFollowTheirFontsToTheNewNumbers",
     [](RichDocBuilder& b) {
         fonts(b, {"X", "Y", "Z"}); b.SetFont(2); b.PutChar('z'); b.AddPicture("", "p", 1); b.SetFont(1);
         b.SetStyleSheet(""); b.PutChar('y'); b.AddBookmark("m"); b.PutChar('y');
     },
     "000000000000000000000000: 02180000'z' 00000080'' 01180000'y' 01180081'm' 01180000'y'\n"},
    {"ASecondTablesStyleSheetRenumbersOnlyTheRunsInItsFonts",
     [](RichDocBuilder& b) {
         fonts(b, {"A", "B"}); b.SetFont(1); b.PutChar('b'); b.EndParagraph();
         fonts(b, {"X", "Y"}); b.SetFont(1); b.PutChar('y'); b.SetFont(0); b.PutChar('x');
         b.SetStyleSheet(""); b.PutChar('x');
     },
     "000000000000000000000000: 00180000'b'\n000000000000000000000000: 02180000'y' 01180000'xx'\n"},
    {"ColoursAreNumberedByFirstUse",
     [](RichDocBuilder& b) {
         colors(b, 2); b.SetColor(2); b.PutChar('b'); b.SetColor(1); b.PutChar('a'); b.SetColor(2);
         b.PutChar('b'); b.SetColor(0); b.PutChar('-');
     },
     "000000000000000000000000: 00180100'b' 00180200'a' 00180100'b' 00180000'-'\n"},
    {"ColourOutsideTheTableLeavesTheRun",
     [](RichDocBuilder& b) {
         b.BeginColorTable(); b.AddColor(1, 2, 3); b.SetColor(1); b.EndColorTable(); b.SetColor(1);
         b.PutChar('a'); b.SetColor(2); b.SetColor(-1); b.PutChar('b');
     },
     "000000000000000000000000: 00180100'ab'\n"},
    {"ColourAndHighlightShareTheirByte",
     [](RichDocBuilder& b) { colors(b, 1); b.SetHighlight(3); b.SetColor(1); b.SetHighlight(4); },
     "000000000000000000000000: 00184100''\n"},
    {"AfterFifteenNumberedColoursEveryColourIsTheDefault",
     [](RichDocBuilder& b) {
         colors(b, 16);
         for (int i = 1; i <= 16; ++i) b.SetColor(i);
         b.PutChar('p'); b.SetColor(1); b.PutChar('1'); b.SetColor(15); b.PutChar('f');
     },
     "000000000000000000000000: 00180000'p' 00180000'1' 00180000'f'\n"},
};

const Case kParagraphCases[] = {
    {"SpacingIsInPointsWithinAByte",
     [](RichDocBuilder& b) { b.SetSpaceBefore(-40); b.SetSpaceAfter(6000); },
     "00FF00000000000000000000: 00180000''\n"},
    {"SpacingTruncates", [](RichDocBuilder& b) { b.SetSpaceBefore(239); b.SetSpaceAfter(240); },
     "0B0C00000000000000000000: 00180000''\n"},
    {"IndentsAreInFortiethsOfAnInchSigned",
     [](RichDocBuilder& b) { b.SetLeftIndent(720); b.SetFirstLineIndent(-360); b.SetRightIndent(10000); },
     "000014F67F00000000000000: 00180000''\n"},
    {"IndentsBelowTheRangeAreLimited",
     [](RichDocBuilder& b) { b.SetLeftIndent(-10000); b.SetFirstLineIndent(-35); b.SetRightIndent(71); },
     "000080000100000000000000: 00180000''\n"},
    {"AlignmentKeepsTheOtherBits",
     [](RichDocBuilder& b) { b.SetKeepTogether(true); b.SetAlignment(3); b.SetAlignment(1); b.SetKeepTogether(false); b.SetKeepTogether(true); },
     "000000000041000000000000: 00180000''\n"},
    {"StyleNeedsAStyleSheetText", [](RichDocBuilder& b) { b.SetStyle(3); },
     "000000000000000000000000: 00180000''\n"},
    {"StyleAfterAStyleSheetIsKept", [](RichDocBuilder& b) { b.SetStyleSheet("{\\s3 x;}"); b.SetStyle(3); },
     "000000000000030000000000: 00180000''\n"},
    {"StyleAbove255IsDropped", [](RichDocBuilder& b) { b.SetStyleSheet("x"); b.SetStyle(300); },
     "000000000000000000000000: 00180000''\n"},
    {"OutlineLevelFillsTheLowHalf", [](RichDocBuilder& b) { b.SetOutlineLevel(3); },
     "000000000000000003000000: 00180000''\n"},
};

struct LineSpacingCase {
    const char* name;
    int twips;
    bool multiple;
    int expected;
};

const LineSpacingCase kLineSpacingCases[] = {
    {"ExactlyIsMode3", -240, false, 0xCC},
    {"AtLeastIsMode2", 240, false, 0x8C},
    {"AutomaticIsZero", 0, false, 0x00},
    {"BelowAPointIsAtLeastZero", 19, false, 0x80},
    {"TooLargeIsClamped", 1280, false, 0xBF},
    {"TooLargeExactlyIsClamped", -32768, false, 0xFF},
    {"MultipleOfAtLeastBecomesHalfLines", 360, true, 0x43},
    {"MultipleOfAutomaticIsZeroHalfLines", 0, true, 0x40},
    {"MultipleOfExactlyUsesTheMagnitude", -480, true, 0x44},
};

void check(const Case& c) {
    VectorOutputStream stream;
    RichDocBuilder builder(&stream);
    c.events(builder);
    EXPECT_EQ(describe(builder.body()), c.expected) << c.name;
    EXPECT_TRUE(stream.bytes.empty()) << c.name << ": events must not write";
}

TEST(RichDocBuilder, CollectsRunsAsTheEventsSay) {
    for (const Case& c : kRunCases) check(c);
}

TEST(RichDocBuilder, NumbersFontsAndColoursByFirstUse) {
    for (const Case& c : kFontAndColorCases) check(c);
}

TEST(RichDocBuilder, PacksParagraphProperties) {
    for (const Case& c : kParagraphCases) check(c);
}

TEST(RichDocBuilder, PacksLineSpacingModes) {
    for (const LineSpacingCase& c : kLineSpacingCases) {
        VectorOutputStream stream;
        RichDocBuilder builder(&stream);
        builder.SetLineSpacing(static_cast<std::int16_t>(c.twips));
        if (c.multiple) builder.SetLineSpacingMultiple(true);
        builder.SetLineSpacingMultiple(false);
        EXPECT_EQ(test::paragraphFormats(builder.body())[0][7], c.expected) << c.name;
    }
}

TEST(RichDocBuilder, StoresEachDistinctPictureOnce) {
    VectorOutputStream stream;
    RichDocBuilder builder(&stream);
    builder.AddPicture("a", "{pict 1}", 8);
    builder.AddPicture("a", "{pict 2}", 8);  // same identifier and length: same picture
    builder.AddPicture("", "{pict 1}", 8);   // no identifier: compared by bytes
    builder.AddPicture("", "{pict 3}", 8);
    builder.AddPicture("", "{pict 1}", 8);
    builder.AddPicture(nullptr, "{pict 3}", 8);
    builder.AddPicture("a", "{pict 1a}", 9);
    EXPECT_EQ(describe(builder.body()),
              "000000000000000000000000: 00000080'' 00000080'' 01000080'' 02000080'' 01000080'' 02000080''"
              " 03000080'' 00180000''\n");
}

TEST(RichDocBuilder, PictureNumbersAbove255KeepTheirHighByte) {
    VectorOutputStream stream;
    RichDocBuilder builder(&stream);
    for (int i = 0; i <= 300; ++i) {
        std::string data = std::to_string(i);
        builder.AddPicture("", data.data(), static_cast<std::uint32_t>(data.size()));
    }
    const auto runs = test::runFormats(builder.body());
    EXPECT_EQ(hex(runs[runs.size() - 2]), "2C010080");  // 300 = 0x012C, low byte first
}

}  // namespace
}  // namespace rtfqdoc
