#include "rtf/reader/PropertyAnnouncer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HookCases.h"

namespace rtfqdoc::test {
namespace {

// Flags announce only a change of value, so "\b\b\b1" raises one Bold 1, "\b0" while bold is
// already off raises nothing, and "\b5\b7" counts as one switch to on. Font and size instead
// announce on every word, even when repeated. Alignment shows up as ql 0, qc 1, qr 2 and qj 3.
// \sub after \super raises only Subscript 1, and a later \nosupersub raises Subscript 0, the one
// flag still on.
TEST(PropertyAnnouncer, AnnouncesOnlyChangesOfReportedProperties) {
    const HookCase cases[] = {
        {"bold on and off", "\\b x\\b0 y", "Bold 1\nText x\nBold 0\nText y\n"},
        {"repeated word announces once", "\\b\\b\\b1 x", "Bold 1\nText x\n"},
        {"bold off when already off", "\\b0 x", "Text x\n"},
        {"any non-zero value is on", "\\b5\\b7 x", "Bold 1\nText x\n"},
        {"font size always announced", "\\fs24\\fs24 x", "FontSize 24\nFontSize 24\nText x\n"},
        {"font always announced", "\\f1\\f1", "Font 1\nFont 1\n"},
        {"alignment codes", "\\qc\\qr\\qj\\ql\\ql", "Alignment 1\nAlignment 2\nAlignment 3\nAlignment 0\n"},
        {"super then sub", "\\super\\sub\\sub\\nosupersub\\nosupersub",
         "Superscript 1\nSubscript 1\nSubscript 0\n"},
        {"nosupersub after super", "\\super\\nosupersub", "Superscript 1\nSuperscript 0\n"},
        {"colours announced on change", "\\cf2\\cf2\\highlight3\\cf0", "TextColor 2\nHighlight 3\nTextColor 0\n"},
        {"paragraph values",
         "\\li100\\ri200\\fi-50\\sb10\\sa20\\s3\\sl240\\slmult1\\outlinelevel2\\li100",
         "LeftIndent 100\nRightIndent 200\nFirstLineIndent -50\nSpaceBefore 10\nSpaceAfter 20\nStyle 3\n"
         "LineSpacing 240\nLineSpacingMultiple 1\nOutlineLevel 2\n"},
        {"paragraph flags", "\\pagebb\\keep\\keepn\\keep", "PageBreakBefore 1\nKeepTogether 1\nKeepWithNext 1\n"},
        {"section break kinds announce nothing", "\\sbkpage\\sbkpage\\sbknone\\sectd", ""},
        {"ulnone ends underline", "a\\ul b\\ulnone c", "Text a\nUnderline 1\nText b\nUnderline 0\nText c\n"},
        {"ulnone ignores a parameter", "\\ul b\\ulnone1 c", "Underline 1\nText b\nUnderline 0\nText c\n"},
        {"ulnone when not underlined", "\\ulnone a", "Text a\n"},
        {"control: ul0 ends underline", "\\ul b\\ul0 c", "Underline 1\nText b\nUnderline 0\nText c\n"},
        {"ulnone in a group", "\\ul{\\ulnone a}b", "Underline 1\nUnderline 0\nText a\nUnderline 1\nText b\n"},
        {"charset words", "\\ansi\\mac", "Charset 0\nCharset 1\n"},
        {"default font becomes the current font silently", "\\deff2 x\\plain y",
         "DefaultFontWord 2\nDefaultFont 2\nText x\nFont 2\nText y\n"},
        {"document and section words raise nothing",
         "\\paperw\\paperh1\\margl1440\\margr1\\margt1\\margb1\\pgnstart5\\facingp\\landscape"
         "\\cols2\\sbkcol\\sbkeven\\sbkodd\\pgnx1\\pgny1\\pgndec\\pgnucrm\\pgnlcrm\\pgnucltr\\pgnlcltr x",
         "Text x\n"},
    };
    // Every case runs at each size in kChunkSizes, so a control word, parameter or escape split
    // across chunks must give the same transcript.
    expectHooks(cases);
}

TEST(PropertyAnnouncer, EveryUnderlineKindIsUnderline) {
    const char* const kinds[] = {"ulw",      "uldb",      "uld",        "uldash",  "uldashd", "uldashdd",
                                 "ulth",     "ulthd",     "ulthdash",   "ulthdashd", "ulthdashdd", "ulldash",
                                 "ulthldash", "ulwave",   "ulhwave",    "ululdbwave"};
    std::vector<HookCase> cases;
    // kind is copied into a std::string so that "\\" + kind joins text; with the array's const
    // char* the expression would add two pointers and not compile.
    for (const std::string kind : kinds) {
        cases.push_back({"ended by parameter 0", "a\\" + kind + " b\\" + kind + "0 c",
                         "Text a\nUnderline 1\nText b\nUnderline 0\nText c\n"});
        cases.push_back({"ended by ulnone", "\\" + kind + "1 b\\ulnone c", "Underline 1\nText b\nUnderline 0\nText c\n"});
        // Only closing the group ends underline here, so this case shows that group close restores
        // and announces the flag.
        cases.push_back({"ended by its group", "{\\" + kind + " b}c", "Underline 1\nText b\nUnderline 0\nText c\n"});
    }
    cases.push_back({"control: ulc is the underline colour", "\\ulc2 a", "UnknownWord ulc2\nText a\n"});
    cases.push_back({"control: a kind on top of ul", "\\ul a\\uldb b\\ul0 c", "Underline 1\nText a\nText b\nUnderline 0\nText c\n"});
    expectHooks(cases);
}

TEST(PropertyAnnouncer, RaisedAndLoweredTextIsSuperscriptAndSubscript) {
    const HookCase cases[] = {
        {"up as LibreOffice writes it", "H\\up8 2\\up0 O", "Text H\nSuperscript 1\nText 2\nSuperscript 0\nText O\n"},
        {"dn", "H\\dn2 2\\dn0 O", "Text H\nSubscript 1\nText 2\nSubscript 0\nText O\n"},
        {"without parameter", "\\up a\\dn b", "Superscript 1\nText a\nSubscript 1\nText b\n"},
        {"a negative shift goes the other way", "\\up-4 a\\dn-4 b", "Subscript 1\nText a\nSuperscript 1\nText b\n"},
        {"up and dn exclude each other", "\\up8\\dn2\\up6 x", "Superscript 1\nSubscript 1\nSuperscript 1\nText x\n"},
        {"up0 ends super", "\\super a\\up0 b", "Superscript 1\nText a\nSuperscript 0\nText b\n"},
        {"dn0 ends sub", "\\sub a\\dn0 b", "Subscript 1\nText a\nSubscript 0\nText b\n"},
        {"nosupersub ends up", "\\up4 a\\nosupersub b", "Superscript 1\nText a\nSuperscript 0\nText b\n"},
        {"restored with the group", "{\\dn4 a}b", "Subscript 1\nText a\nSubscript 0\nText b\n"},
        {"up on top of super raises nothing", "\\super\\up6 a", "Superscript 1\nText a\n"},
        {"control: super, sub, nosupersub", "\\super a\\sub b\\nosupersub c",
         "Superscript 1\nText a\nSubscript 1\nText b\nSubscript 0\nText c\n"},
    };
    expectHooks(cases);
}

// \striked, double strike, sets the same Strike flag as \strike, so \striked0 also ends strike
// that \strike turned on.
TEST(PropertyAnnouncer, DoubleStrikeIsStrike) {
    const HookCase cases[] = {
        {"striked1 and striked0", "a\\striked1 b\\striked0 c", "Text a\nStrike 1\nText b\nStrike 0\nText c\n"},
        {"striked0 ends strike", "\\strike a\\striked0 b", "Strike 1\nText a\nStrike 0\nText b\n"},
        {"restored with the group", "{\\striked1 a}b", "Strike 1\nText a\nStrike 0\nText b\n"},
        {"control: strike0", "\\strike a\\strike0 b", "Strike 1\nText a\nStrike 0\nText b\n"},
    };
    expectHooks(cases);
}

// \chcbpatN looks up colour-table entry N and announces the nearest fixed highlight colour. Here
// navy gives 9 and yellow gives 7, while white and pale yellow give none, so \chcbpat4 after
// \chcbpat2 raises nothing. An index past the table or negative gives none. With no table at all
// the word raises nothing. Entries are counted from 0 with empty entries included, and a later
// table replaces the earlier one for later lookups.
TEST(PropertyAnnouncer, CharacterShadingIsTheNearestHighlight) {
    // 1 navy, 2 white, 3 yellow, 4 pale yellow.
    const std::string table =
        "{\\colortbl;\\red0\\green0\\blue128;\\red255\\green255\\blue255;\\red255\\green255\\blue0;"
        "\\red255\\green255\\blue200;}";
    // The table's empty first entry raises no ColorTableEntry hook, so entries 1 to 4 produce the
    // four lines here.
    const std::string tableHooks =
        "ColorTableBegin\nColorTableEntry 0 0 128\nColorTableEntry 255 255 255\nColorTableEntry 255 255 0\n"
        "ColorTableEntry 255 255 200\nColorTableEnd\n";
    // In "the later of highlight and shading wins", \highlight3 already resolves through the table
    // to yellow (7). \chcbpat1 then moves to navy (9), and \highlight0 clears both to 0. In "a
    // first entry that is a colour counts as entry 0", the red first entry raises no entry hook,
    // yet \chcbpat1 still reaches the green second entry (4).
    const HookCase cases[] = {
        {"white on navy", table + "\\cf2\\chcbpat1 a\\chcbpat0 b",
         tableHooks + "TextColor 2\nHighlight 9\nText a\nHighlight 0\nText b\n"},
        {"yellow", table + "x\\chcbpat3 a", tableHooks + "Text x\nHighlight 7\nText a\n"},
        {"nearest to white is none", table + "\\chcbpat3 a\\chcbpat2 b\\chcbpat4 c",
         tableHooks + "Highlight 7\nText a\nHighlight 0\nText b\nText c\n"},
        {"no such entry is none", table + "\\chcbpat1 a\\chcbpat5 b\\chcbpat1 c\\chcbpat-1 d",
         tableHooks + "Highlight 9\nText a\nHighlight 0\nText b\nHighlight 9\nText c\nHighlight 0\nText d\n"},
        {"restored with the group", table + "{\\chcbpat1 a}b", tableHooks + "Highlight 9\nText a\nHighlight 0\nText b\n"},
        {"the later of highlight and shading wins", table + "\\highlight3\\chcbpat1 a\\highlight0 b",
         tableHooks + "Highlight 7\nHighlight 9\nText a\nHighlight 0\nText b\n"},
        {"without a table", "\\chcbpat1 a", "Text a\n"},
        {"a first entry that is a colour counts as entry 0",
         "{\\colortbl\\red255\\green0\\blue0;\\red0\\green255\\blue0;}\\chcbpat1 a\\chcbpat0 b",
         "ColorTableBegin\nColorTableEntry 0 255 0\nColorTableEnd\nHighlight 4\nText a\nHighlight 0\nText b\n"},
        {"empty entries count", "{\\colortbl;;\\red255\\green0\\blue0;}\\chcbpat2 a\\chcbpat1 b",
         "ColorTableBegin\nColorTableEntry 255 0 0\nColorTableEnd\nHighlight 6\nText a\nHighlight 0\nText b\n"},
        {"a later table replaces the earlier", table + "{\\colortbl;\\red255\\green0\\blue0;}\\chcbpat1 a\\chcbpat3 b",
         tableHooks + "ColorTableBegin\nColorTableEntry 255 0 0\nColorTableEnd\nHighlight 6\nText a\nHighlight 0\nText b\n"},
        {"control: highlight", "\\highlight6 a\\highlight0 b", "Highlight 6\nText a\nHighlight 0\nText b\n"},
    };
    expectHooks(cases);
}

// \highlightN names colour-table entry N, which becomes the nearest fixed
// highlight colour as character shading does; the fixed numbering stays for
// a number the table has no entry for.
TEST(PropertyAnnouncer, HighlightNamesAColourTableEntry) {
    // 1 red, 2 yellow, 3 white, 4 empty.
    const std::string table = "{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green255\\blue255;;}";
    // Entry 4 is empty and raises no ColorTableEntry hook, so only three entry lines follow
    // ColorTableBegin.
    const std::string tableHooks =
        "ColorTableBegin\nColorTableEntry 255 0 0\nColorTableEntry 255 255 0\nColorTableEntry 255 255 255\n"
        "ColorTableEnd\n";
    // A table without an empty first entry, as AbiWord writes: 0 black,
    // 1 white, 2 red, 3 green, 4 yellow.
    const std::string abiword =
        "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green0\\blue0;\\red0\\green255\\blue0;"
        "\\red255\\green255\\blue0;}";
    // No entry hook is raised for AbiWord's black first entry, so the hooks start at white, yet
    // \highlight4 still counts from that black entry as 0 and reaches yellow.
    const std::string abiwordHooks =
        "ColorTableBegin\nColorTableEntry 255 255 255\nColorTableEntry 255 0 0\nColorTableEntry 0 255 0\n"
        "ColorTableEntry 255 255 0\nColorTableEnd\n";
    // \highlight9 past a four-entry table keeps its fixed number 9. \highlight2 read before any
    // table keeps fixed 2, and reading the table afterwards raises no new Highlight. Without a
    // table, 2, 7 and 16 all pass through unchanged.
    const HookCase cases[] = {
        {"entry 2 is yellow", table + "\\highlight2 x", tableHooks + "Highlight 7\nText x\n"},
        {"entry 1 is red", table + "\\highlight1 x", tableHooks + "Highlight 6\nText x\n"},
        {"white is none", table + "\\highlight2 a\\highlight3 b", tableHooks + "Highlight 7\nText a\nHighlight 0\nText b\n"},
        {"an empty entry is none", table + "\\highlight2 a\\highlight4 b",
         tableHooks + "Highlight 7\nText a\nHighlight 0\nText b\n"},
        {"AbiWord's yellow", abiword + "\\highlight4 x", abiwordHooks + "Highlight 7\nText x\n"},
        {"restored with the group", table + "{\\highlight1 a}b", tableHooks + "Highlight 6\nText a\nHighlight 0\nText b\n"},
        {"a number past the table keeps the fixed numbering", table + "\\highlight9 x", tableHooks + "Highlight 9\nText x\n"},
        {"control: highlight0 is none", table + "\\highlight2 a\\highlight0 b",
         tableHooks + "Highlight 7\nText a\nHighlight 0\nText b\n"},
        {"control: without a table the fixed numbering", "\\highlight2 a\\highlight7 b\\highlight16 c",
         "Highlight 2\nText a\nHighlight 7\nText b\nHighlight 16\nText c\n"},
        {"control: a number before the table keeps the fixed numbering", "\\highlight2 a" + table,
         "Highlight 2\nText a\n" + tableHooks},
    };
    expectHooks(cases);
}

// The writer holds one value for \sl and \slmult, so each announcement
// leaves it saying the last of both, in whichever order they came.
TEST(PropertyAnnouncer, LastLineSpacingWordsWin) {
    // Once the multiple is on, a changed \sl is followed by LineSpacingMultiple 1. Turning the
    // multiple off with \slmult0 is preceded by LineSpacing with the current 480. Group close and
    // \pard announce both values, spacing first. While the multiple has never been on, \sl
    // announces alone and only when it changes, and repeating the same pair announces nothing.
    const HookCase cases[] = {
        {"a new spacing under a multiple", "\\sl276\\slmult1\\sl480\\slmult1 x",
         "LineSpacing 276\nLineSpacingMultiple 1\nLineSpacing 480\nLineSpacingMultiple 1\nText x\n"},
        {"multiple before spacing", "\\slmult1\\sl480 x", "LineSpacingMultiple 1\nLineSpacing 480\nLineSpacingMultiple 1\nText x\n"},
        {"multiple turned off", "\\sl480\\slmult1 a\\slmult0 b",
         "LineSpacing 480\nLineSpacingMultiple 1\nText a\nLineSpacing 480\nLineSpacingMultiple 0\nText b\n"},
        {"a group's spacing under the outer multiple", "\\sl360\\slmult1{\\sl480 a}b",
         "LineSpacing 360\nLineSpacingMultiple 1\nLineSpacing 480\nLineSpacingMultiple 1\nText a\n"
         "LineSpacing 360\nLineSpacingMultiple 1\nText b\n"},
        {"a group's multiple", "\\sl480{\\slmult1 a}b",
         "LineSpacing 480\nLineSpacingMultiple 1\nText a\nLineSpacing 480\nLineSpacingMultiple 0\nText b\n"},
        {"pard", "\\sl480\\slmult1 a\\pard b",
         "LineSpacing 480\nLineSpacingMultiple 1\nText a\nLineSpacing 0\nLineSpacingMultiple 0\nText b\n"},
        {"control: spacing alone, once", "\\sl240\\sl240 x\\sl-240 y", "LineSpacing 240\nText x\nLineSpacing -240\nText y\n"},
        {"control: the same words again", "\\sl480\\slmult1\\sl480\\slmult1 x", "LineSpacing 480\nLineSpacingMultiple 1\nText x\n"},
    };
    expectHooks(cases);
}

// Group close announces only properties whose restored value differs, in a fixed order that
// ignores the order they were set inside the group. Character properties go Bold, Underline,
// Italic, Strike, Font, FontSize, Superscript, TextColor, Highlight. Paragraph properties go
// indents to OutlineLevel, then Alignment last. The restored size is 24. In "superscript restored
// over subscript" closing raises Superscript 1 with no Subscript 0. In "{\fs30 a}{b}" the second
// group raises nothing.
TEST(PropertyAnnouncer, GroupCloseAnnouncesRestoredValues) {
    const HookCase cases[] = {
        {"bold in a group", "{\\b x}y", "Bold 1\nText x\nBold 0\nText y\n"},
        {"font size restored once", "{\\fs30 a}{b}", "FontSize 30\nText a\nFontSize 24\nText b\n"},
        {"alignment restored", "{\\qc x}", "Alignment 1\nText x\nAlignment 0\n"},
        {"page break before restored", "{\\pagebb x}", "PageBreakBefore 1\nText x\nPageBreakBefore 0\n"},
        {"outer properties survive an inner group", "\\f1 x{\\b y}z", "Font 1\nText x\nBold 1\nText y\nBold 0\nText z\n"},
        {"character properties in order",
         "\\ul\\i\\strike\\b{\\b0\\ul0\\i0\\strike0\\f2\\fs30\\super\\cf2\\highlight3 x}",
         "Underline 1\nItalic 1\nStrike 1\nBold 1\nBold 0\nUnderline 0\nItalic 0\nStrike 0\nFont 2\nFontSize 30\n"
         "Superscript 1\nTextColor 2\nHighlight 3\nText x\n"
         "Bold 1\nUnderline 1\nItalic 1\nStrike 1\nFont 0\nFontSize 24\nSuperscript 0\nTextColor 0\nHighlight 0\n"},
        {"subscript restored", "{\\sub x}", "Subscript 1\nText x\nSubscript 0\n"},
        {"superscript restored over subscript", "\\super{\\sub x}", "Superscript 1\nSubscript 1\nText x\nSuperscript 1\n"},
        {"paragraph properties in order",
         "{\\qj\\li100\\ri200\\fi-50\\sb10\\sa20\\s3\\pagebb\\keep\\keepn\\sl240\\slmult1\\outlinelevel2 x}",
         "Alignment 3\nLeftIndent 100\nRightIndent 200\nFirstLineIndent -50\nSpaceBefore 10\nSpaceAfter 20\n"
         "Style 3\nPageBreakBefore 1\nKeepTogether 1\nKeepWithNext 1\nLineSpacing 240\nLineSpacingMultiple 1\n"
         "OutlineLevel 2\nText x\n"
         "LeftIndent 0\nRightIndent 0\nFirstLineIndent 0\nSpaceBefore 0\nSpaceAfter 0\nStyle 0\n"
         "PageBreakBefore 0\nKeepTogether 0\nKeepWithNext 0\nLineSpacing 0\nLineSpacingMultiple 0\nOutlineLevel 0\n"
         "Alignment 0\n"},
        {"group with no change announces nothing", "\\b{x}y", "Bold 1\nText x\nText y\n"},
    };
    expectHooks(cases);
}

// \plain resets the character properties, with font back to the \deff font and size to 24. \pard
// resets the paragraph properties and announces Alignment after the others, as group close does.
// Each reset announces only values that change and leaves the other kind of property as it was.
TEST(PropertyAnnouncer, PlainAndPardResetAndAnnounce) {
    const HookCase cases[] = {
        {"plain", "\\b\\i\\fs30\\cf1 x\\plain y",
         "Bold 1\nItalic 1\nFontSize 30\nTextColor 1\nText x\nBold 0\nItalic 0\nFontSize 24\nTextColor 0\nText y\n"},
        {"plain returns to the default font", "\\deff3\\f1 x\\plain y",
         "DefaultFontWord 3\nDefaultFont 3\nFont 1\nText x\nFont 3\nText y\n"},
        {"pard", "\\li100\\qc\\keep x\\pard y", "LeftIndent 100\nAlignment 1\nKeepTogether 1\nText x\n"
                                               "LeftIndent 0\nKeepTogether 0\nAlignment 0\nText y\n"},
        {"pard leaves character properties", "\\b\\li5 x\\pard y", "Bold 1\nLeftIndent 5\nText x\nLeftIndent 0\nText y\n"},
        {"plain leaves paragraph properties", "\\b\\li5 x\\plain y", "Bold 1\nLeftIndent 5\nText x\nBold 0\nText y\n"},
    };
    expectHooks(cases);
}

// Font and size are announced by every word that sets them; a reset or a
// group's close announces them whenever they differ from the last
// announcement.
TEST(PropertyAnnouncer, ResetsAnnounceFontAndSizeThatDifferFromTheLastAnnounced) {
    // In "plain after a group restored the font", group close announces Font 1 and then \plain
    // announces Font 0, each differing from the one before. With \deff2, "\f2 c" is announced even
    // though font 2 was just announced by \plain. The following \plain raises nothing, since the
    // last Font announced is already 2.
    const HookCase cases[] = {
        {"plain after a size", "\\fs28 Big\\par\\pard\\plain Plain",
         "FontSize 28\nText Big\nParagraph\nFontSize 24\nText Plain\n"},
        {"plain after a font", "\\f1 A\\par\\pard\\plain B", "Font 1\nText A\nParagraph\nFont 0\nText B\n"},
        {"plain after a group restored the font", "\\f1 a{\\f2 b}\\plain c",
         "Font 1\nText a\nFont 2\nText b\nFont 1\nFont 0\nText c\n"},
        {"group close after plain inside it", "\\fs30 a{\\plain b}c",
         "FontSize 30\nText a\nFontSize 24\nText b\nFontSize 30\nText c\n"},
        {"plain to the default font after another", "\\deff2\\f1 a\\plain b\\f2 c\\plain d",
         "DefaultFontWord 2\nDefaultFont 2\nFont 1\nText a\nFont 2\nText b\nFont 2\nText c\nText d\n"},
        {"control: plain with size and font as announced", "\\fs24\\f0 a\\plain b", "FontSize 24\nFont 0\nText a\nText b\n"},
        {"control: a closed group restores size and font", "{\\fs30\\f1 a}b",
         "FontSize 30\nFont 1\nText a\nFont 0\nFontSize 24\nText b\n"},
    };
    expectHooks(cases);
}

}  // namespace
}  // namespace rtfqdoc::test
