/*
 * Checks the formats RichDocBuilder collects in memory before anything is written. Each Case sends
 * events to a builder over an empty VectorOutputStream and compares describe(builder.body()) with
 * the expected text. Each paragraph is one line: its paragraph format, then each run's format and
 * quoted text, separated by bars. check also requires the stream to stay empty. Separate tests
 * cover the line spacing modes and how pictures are numbered and shared.
 */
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

// One table row: the events to replay and the description they must produce.
struct Case {
    const char* name;
    std::function<void(RichDocBuilder&)> events;
    const char* expected;
};

// Adds colours 1 to count with equal components i, i, i, so every colour in the table is
// different.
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

// Run cases. SetFontSize takes half-points: 20 gives 10pt, 300 is clamped to 255 half-points
// (127.5pt), and -4 is clamped to 0. A format change before any text alters the current run, while
// a change after text opens a new run.
const Case kRunCases[] = {
    {"NewBuilderHoldsOneEmptyDefaultRun", [](RichDocBuilder&) {}, "plain | size=12pt ''\n"},
    {"PropertiesBeforeTextChangeTheSameRun",
     [](RichDocBuilder& b) { b.SetBold(true); b.SetItalic(true); b.SetFontSize(20); },
     "plain | bold italic size=10pt ''\n"},
    {"PropertyAfterTextStartsARun",
     [](RichDocBuilder& b) { b.WriteString("a"); b.SetBold(true); b.WriteString("b"); },
     "plain | size=12pt 'a' | bold size=12pt 'b'\n"},
    {"FlagsClearIndependently",
     [](RichDocBuilder& b) {
         // SetSuperscript(false) on a subscripted run leaves the subscript on, so for 'y' only the
         // strikeout is cleared.
         b.SetUnderline(true); b.SetStrikeout(true); b.SetSubscript(true);
         b.PutChar('x'); b.SetStrikeout(false); b.SetSuperscript(false); b.PutChar('y');
     },
     "plain | underline strike sub size=12pt 'x' | underline sub size=12pt 'y'\n"},
    {"SuperscriptReplacesSubscript",
     [](RichDocBuilder& b) {
         // Superscript replaces subscript, and turning superscript off afterwards leaves neither.
         b.SetSubscript(true); b.PutChar('x'); b.SetSuperscript(true); b.PutChar('y');
         b.SetSuperscript(false); b.PutChar('z');
     },
     "plain | sub size=12pt 'x' | super size=12pt 'y' | size=12pt 'z'\n"},
    {"SubscriptReplacesSuperscript",
     [](RichDocBuilder& b) {
         // Bold survives every switch between superscript and subscript.
         b.SetBold(true); b.SetSuperscript(true); b.PutChar('x'); b.SetSubscript(true); b.PutChar('y');
         b.SetSubscript(false); b.PutChar('z');
     },
     "plain | bold super size=12pt 'x' | bold sub size=12pt 'y' | bold size=12pt 'z'\n"},
    {"TabOpensARunWithTheSameFormat",
     [](RichDocBuilder& b) { b.SetBold(true); b.Write("x\ty", 3); },
     "plain | bold size=12pt 'x' | bold size=12pt '\ty'\n"},
    {"EachOfTwoTabsGetsItsOwnRun", [](RichDocBuilder& b) { b.WriteString("\t\t"); },
     "plain | size=12pt '\t' | size=12pt '\t'\n"},
    {"TextIsKeptByteForByte", [](RichDocBuilder& b) { b.Write("a\xff\r\n", 4); b.PutChar(0x1E9); },
     "plain | size=12pt 'a\xff\r\n\xe9'\n"},
    {"ParagraphEndCarriesFormatsOver",
     [](RichDocBuilder& b) {
         // Alignment 2 describes as right. The page break is set and cleared before the paragraph
         // ends, so it leaves no trace. The italic set after 'a' opens an empty bold italic run
         // that stays in the first paragraph. The next paragraph takes over both the paragraph
         // format and that run format.
         b.SetAlignment(2); b.SetKeepWithNext(true); b.SetPageBreakBefore(true); b.SetPageBreakBefore(false);
         b.SetBold(true); b.WriteString("a"); b.SetItalic(true); b.EndParagraph(); b.WriteString("b");
     },
     "right keep-with-next | bold size=12pt 'a' | bold italic size=12pt ''\nright keep-with-next | bold italic size=12pt 'b'\n"},
    {"PageBreakBeforeStaysOnUntilTurnedOff",
     [](RichDocBuilder& b) {
         // Three paragraph ends make four paragraphs. The first two carry the page break, and
         // turning it off before the third end clears it for the third and fourth.
         b.SetPageBreakBefore(true); b.EndParagraph(); b.EndParagraph(); b.SetPageBreakBefore(false);
         b.EndParagraph();
     },
     "page-break | size=12pt ''\npage-break | size=12pt ''\n"
     "plain | size=12pt ''\nplain | size=12pt ''\n"},
    {"PageBreakMarksOnlyTheNextParagraph",
     [](RichDocBuilder& b) { b.WriteString("a"); b.PageBreak(); b.WriteString("b"); b.EndParagraph(); },
     "plain | size=12pt 'a'\npage-break | size=12pt 'b'\n"
     "plain | size=12pt ''\n"},
    {"BookmarkIsAMarkerRunThenTextResumesTheFormat",
     [](RichDocBuilder& b) {
         // The bookmark run is described without bold, and the 'b' written after it goes back to
         // the bold format.
         b.SetBold(true); b.WriteString("a"); b.SetColor(0); b.AddBookmark("mark"); b.WriteString("b");
     },
     "plain | bold size=12pt 'a' | bookmark size=12pt 'mark' | bold size=12pt 'b'\n"},
    {"TextAfterAPictureKeepsTheFormatBeforeIt",
     [](RichDocBuilder& b) { b.SetBold(true); b.AddPicture("id", "{x}", 3); b.EndParagraph(); b.WriteString("b"); },
     "plain | picture=0 '' | bold size=12pt ''\nplain | bold size=12pt 'b'\n"},
    {"FontSizeAboveAByteIsClamped",
     [](RichDocBuilder& b) { b.SetFontSize(300); b.PutChar('a'); b.SetFontSize(-4); b.PutChar('b'); },
     "plain | size=127.5pt 'a' | size=0pt 'b'\n"},
    {"HighlightNumbersAboveEightShiftDown",
     [](RichDocBuilder& b) {
         // Highlights up to 8 are kept as given. Above 8 they drop by one, so 9 becomes 8 and 16
         // becomes 15.
         b.SetHighlight(7); b.PutChar('a'); b.SetHighlight(8); b.PutChar('b');
         b.SetHighlight(9); b.PutChar('c'); b.SetHighlight(16); b.PutChar('d');
     },
     "plain | size=12pt highlight=7 'a' | size=12pt highlight=8 'b' | size=12pt highlight=8 'c' | size=12pt highlight=15 'd'\n"},
};

// Font and colour cases. Fonts and colours are renumbered in the order that runs first use them,
// and a number outside the table leaves the run unchanged. The first font used becomes 0, which
// describes with no font. The first colour used becomes 1.
const Case kFontAndColorCases[] = {
    {"FontsAreNumberedByFirstUse",
     [](RichDocBuilder& b) {
         // Font 1 is used first and becomes 0. Font 0 is used next and becomes 1.
         fonts(b, {"X", "Y"}); b.SetFont(1); b.PutChar('y'); b.SetFont(0); b.PutChar('x');
         b.SetFont(1); b.PutChar('y');
     },
     "plain | size=12pt 'y' | font=1 size=12pt 'x' | size=12pt 'y'\n"},
    {"FontOutsideTheTableLeavesTheRun",
     [](RichDocBuilder& b) { b.SetFont(0); b.PutChar('a'); fonts(b, {"X"}); b.SetFont(1); b.SetFont(-1); b.PutChar('b'); },
     "plain | size=12pt 'ab'\n"},
    {"StyleSheetNumbersFontsByPosition",
     [](RichDocBuilder& b) { fonts(b, {"X", "Y", "Z"}); b.SetStyleSheet(""); b.SetFont(2); b.PutChar('z'); },
     "plain | font=2 size=12pt 'z'\n"},
    {"RunsBeforeTheStyleSheetFollowTheirFontsToTheNewNumbers",
     [](RichDocBuilder& b) {
         // After SetStyleSheet, fonts take their table positions. The earlier 'z' run, numbered 0
         // as the first used, now shows font 2, while the picture run has no font to change.
         fonts(b, {"X", "Y", "Z"}); b.SetFont(2); b.PutChar('z'); b.AddPicture("", "p", 1); b.SetFont(1);
         b.SetStyleSheet(""); b.PutChar('y'); b.AddBookmark("m"); b.PutChar('y');
     },
     "plain | font=2 size=12pt 'z' | picture=0 '' | font=1 size=12pt 'y' | bookmark font=1 size=12pt 'm' | font=1 size=12pt 'y'\n"},
    {"ASecondTablesStyleSheetRenumbersOnlyTheRunsInItsFonts",
     [](RichDocBuilder& b) {
         // The style sheet renumbers only the second table's runs. The 'b' run in the first
         // paragraph keeps its number, and the 'x' written after the style sheet joins the
         // renumbered 'x' run as 'xx'.
         fonts(b, {"A", "B"}); b.SetFont(1); b.PutChar('b'); b.EndParagraph();
         fonts(b, {"X", "Y"}); b.SetFont(1); b.PutChar('y'); b.SetFont(0); b.PutChar('x');
         b.SetStyleSheet(""); b.PutChar('x');
     },
     "plain | size=12pt 'b'\nplain | font=2 size=12pt 'y' | font=1 size=12pt 'xx'\n"},
    {"ColoursAreNumberedByFirstUse",
     [](RichDocBuilder& b) {
         // Colour 2 is used first and becomes 1, and colour 1 becomes 2. SetColor(0) returns to
         // the default, which describes with no colour.
         colors(b, 2); b.SetColor(2); b.PutChar('b'); b.SetColor(1); b.PutChar('a'); b.SetColor(2);
         b.PutChar('b'); b.SetColor(0); b.PutChar('-');
     },
     "plain | size=12pt colour=1 'b' | size=12pt colour=2 'a' | size=12pt colour=1 'b' | size=12pt '-'\n"},
    {"ColourOutsideTheTableLeavesTheRun",
     [](RichDocBuilder& b) {
         // Colours 2 and -1 lie outside the one-colour table, so 'b' stays in the run of 'a'.
         b.BeginColorTable(); b.AddColor(1, 2, 3); b.SetColor(1); b.EndColorTable(); b.SetColor(1);
         b.PutChar('a'); b.SetColor(2); b.SetColor(-1); b.PutChar('b');
     },
     "plain | size=12pt colour=1 'ab'\n"},
    {"ColourAndHighlightShareTheirByte",
     [](RichDocBuilder& b) { colors(b, 1); b.SetHighlight(3); b.SetColor(1); b.SetHighlight(4); },
     "plain | size=12pt colour=1 highlight=4 ''\n"},
    {"AfterFifteenNumberedColoursEveryColourIsTheDefault",
     [](RichDocBuilder& b) {
         // All sixteen colours are set in turn before any text. The expected runs all describe
         // with no colour, even for colours 1 and 15 set afterwards.
         colors(b, 16);
         for (int i = 1; i <= 16; ++i) b.SetColor(i);
         b.PutChar('p'); b.SetColor(1); b.PutChar('1'); b.SetColor(15); b.PutChar('f');
     },
     "plain | size=12pt 'p' | size=12pt '1' | size=12pt 'f'\n"},
};

// Paragraph cases. Spacing is in twips, truncated to points and kept within 0 to 255: 239 gives
// 11pt, 240 gives 12pt, 6000 gives 255pt and -40 gives 0. Indents are twips truncated to signed
// fortieths of an inch within -128 to 127. For example, 720 gives 20 (0.5in), 10000 clamps to 127
// (3.175in), -10000 clamps to -128 (-3.2in), -35 truncates to 0, and 71 truncates to 1 (0.025in).
// A style needs style sheet text and must not exceed 255.
const Case kParagraphCases[] = {
    {"SpacingIsInPointsWithinAByte",
     [](RichDocBuilder& b) { b.SetSpaceBefore(-40); b.SetSpaceAfter(6000); },
     "after=255pt | size=12pt ''\n"},
    {"SpacingTruncates", [](RichDocBuilder& b) { b.SetSpaceBefore(239); b.SetSpaceAfter(240); },
     "before=11pt after=12pt | size=12pt ''\n"},
    {"IndentsAreInFortiethsOfAnInchSigned",
     [](RichDocBuilder& b) { b.SetLeftIndent(720); b.SetFirstLineIndent(-360); b.SetRightIndent(10000); },
     "left=0.5in first=-0.25in right=3.175in | size=12pt ''\n"},
    {"IndentsBelowTheRangeAreLimited",
     [](RichDocBuilder& b) { b.SetLeftIndent(-10000); b.SetFirstLineIndent(-35); b.SetRightIndent(71); },
     "left=-3.2in right=0.025in | size=12pt ''\n"},
    {"AlignmentKeepsTheOtherBits",
     [](RichDocBuilder& b) { b.SetKeepTogether(true); b.SetAlignment(3); b.SetAlignment(1); b.SetKeepTogether(false); b.SetKeepTogether(true); },
     "centred keep-together | size=12pt ''\n"},
    {"StyleNeedsAStyleSheetText", [](RichDocBuilder& b) { b.SetStyle(3); },
     "plain | size=12pt ''\n"},
    {"StyleAfterAStyleSheetIsKept", [](RichDocBuilder& b) { b.SetStyleSheet("{\\s3 x;}"); b.SetStyle(3); },
     "style=3 | size=12pt ''\n"},
    {"StyleAbove255IsDropped", [](RichDocBuilder& b) { b.SetStyleSheet("x"); b.SetStyle(300); },
     "plain | size=12pt ''\n"},
    {"OutlineLevelFillsTheLowHalf", [](RichDocBuilder& b) { b.SetOutlineLevel(3); },
     "outline=2 | size=12pt ''\n"},
};

// Line spacing rows pair a signed twip value with whether to request a multiple. Negative means
// exactly, positive means at least, and zero means automatic. Points are clamped to 63, so 1280
// twips (64pt) becomes 63pt. As a multiple, the magnitude counts in lines of 240 twips: 360 gives
// 1.5x and -480 gives 2x.
struct LineSpacingCase {
    const char* name;
    int twips;
    bool multiple;
    const char* expected;
};

const LineSpacingCase kLineSpacingCases[] = {
    {"ExactlyIsMode3", -240, false, "line=12pt"},
    {"AtLeastIsMode2", 240, false, "line>=12pt"},
    {"AutomaticIsZero", 0, false, "plain"},
    {"BelowAPointIsAtLeastZero", 19, false, "line>=0pt"},
    {"TooLargeIsClamped", 1280, false, "line>=63pt"},
    {"TooLargeExactlyIsClamped", -32768, false, "line=63pt"},
    {"MultipleOfAtLeastBecomesHalfLines", 360, true, "line=1.5x"},
    {"MultipleOfAutomaticIsZeroHalfLines", 0, true, "line=0x"},
    {"MultipleOfExactlyUsesTheMagnitude", -480, true, "line=2x"},
};

// Each case gets a fresh builder and stream, so no state carries over between rows.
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
        // Every row ends with SetLineSpacingMultiple(false), yet the multiple rows still expect a
        // multiple. So this false does not undo an earlier true.
        builder.SetLineSpacingMultiple(false);
        EXPECT_EQ(test::describeParagraph(test::paragraphFormats(builder.body())[0]), c.expected) << c.name;
    }
}

// The trailing empty run in the expected text is the builder's current run, left after the last
// picture.
TEST(RichDocBuilder, StoresEachDistinctPictureOnce) {
    VectorOutputStream stream;
    RichDocBuilder builder(&stream);
    builder.AddPicture("a", "{pict 1}", 8);
    builder.AddPicture("a", "{pict 2}", 8);  // same identifier and length: same picture
    builder.AddPicture("", "{pict 1}", 8);   // no identifier: compared by bytes
    builder.AddPicture("", "{pict 3}", 8);
    builder.AddPicture("", "{pict 1}", 8);
    // A null identifier is matched by bytes like an empty one, so it reuses picture 2.
    builder.AddPicture(nullptr, "{pict 3}", 8);
    // The same identifier with a different length is a new picture, number 3.
    builder.AddPicture("a", "{pict 1a}", 9);
    EXPECT_EQ(describe(builder.body()),
              "plain | picture=0 '' | picture=0 '' | picture=1 '' | picture=2 '' | picture=1 '' | picture=2 ''"
              " | picture=3 '' | size=12pt ''\n");
}

TEST(RichDocBuilder, PictureNumbersAbove255KeepTheirHighByte) {
    VectorOutputStream stream;
    RichDocBuilder builder(&stream);
    // Adds 301 distinct pictures, numbered 0 to 300.
    for (int i = 0; i <= 300; ++i) {
        std::string data = std::to_string(i);
        builder.AddPicture("", data.data(), static_cast<std::uint32_t>(data.size()));
    }
    // The last run is the trailing empty text run, so the run before it is the marker of picture
    // 300.
    const auto runs = test::runFormats(builder.body());
    EXPECT_EQ(hex(runs[runs.size() - 2]), "2C010080");  // 300 = 0x012C, low byte first
    EXPECT_EQ(test::describeRun(runs[runs.size() - 2]), "picture=300");
}

}  // namespace
}  // namespace rtfqdoc
