/*
 * Checks the text that StandardRtfEmitter produces for each RTF operation by comparing each
 * result, as a C string, against a literal. Control-word operations return a reference to an
 * RtfControlWord, and its Text() is read at once. For SetWordNumber and SetWord that reference
 * points to one word, which the next call rewrites. Group, colour and font pieces come back as C
 * strings. Font entries carry state across calls: a running font number, and a charset word chosen
 * by the constructor's selector.
 */
#include "rtf/writer/StandardRtfEmitter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rtfqdoc {
namespace {

// One row of the table: a label printed on failure, a call on the emitter that yields its control
// word, and the text that word must show.
struct WordCase {
    const char* label;
    // The call returns a reference rather than a copy, so the text is read from the word the
    // emitter holds.
    std::function<RtfControlWord&(RtfEmitter&)> operation;
    const char* expected;
};

TEST(StandardRtfEmitter, WordOperationsGiveTheirTextForms) {
    // Edge rows: super off and sub off both give \nosupersub. Highlight indexes 0 to 7 pass
    // unchanged, while 8 and up gain one, so 8 gives 9 and 15 gives 16. Alignments outside 0 to 3,
    // such as 7 or -1, fall back to \ql. Negative numbers keep their minus sign.
    const WordCase cases[] = {
        {"bold on", [](RtfEmitter& e) -> RtfControlWord& { return e.BoldWord(true); }, "\\b "},
        {"bold off", [](RtfEmitter& e) -> RtfControlWord& { return e.BoldWord(false); }, "\\b0 "},
        {"italic on", [](RtfEmitter& e) -> RtfControlWord& { return e.ItalicWord(true); }, "\\i "},
        {"italic off", [](RtfEmitter& e) -> RtfControlWord& { return e.ItalicWord(false); }, "\\i0 "},
        {"underline on", [](RtfEmitter& e) -> RtfControlWord& { return e.UnderlineWord(true); }, "\\ul "},
        {"underline off", [](RtfEmitter& e) -> RtfControlWord& { return e.UnderlineWord(false); }, "\\ul0 "},
        {"strike on", [](RtfEmitter& e) -> RtfControlWord& { return e.StrikeWord(true); }, "\\strike "},
        {"strike off", [](RtfEmitter& e) -> RtfControlWord& { return e.StrikeWord(false); }, "\\strike0 "},
        {"super on", [](RtfEmitter& e) -> RtfControlWord& { return e.SuperWord(true); }, "\\super "},
        {"super off", [](RtfEmitter& e) -> RtfControlWord& { return e.SuperWord(false); }, "\\nosupersub "},
        {"sub on", [](RtfEmitter& e) -> RtfControlWord& { return e.SubWord(true); }, "\\sub "},
        {"sub off", [](RtfEmitter& e) -> RtfControlWord& { return e.SubWord(false); }, "\\nosupersub "},
        {"no super/sub", [](RtfEmitter& e) -> RtfControlWord& { return e.NoSuperSubWord(); }, "\\nosupersub "},
        {"font size", [](RtfEmitter& e) -> RtfControlWord& { return e.FontSizeWord(24); }, "\\fs24 "},
        {"font", [](RtfEmitter& e) -> RtfControlWord& { return e.FontWord(3); }, "\\f3 "},
        {"colour", [](RtfEmitter& e) -> RtfControlWord& { return e.ColorWord(17); }, "\\cf17 "},
        {"highlight 0", [](RtfEmitter& e) -> RtfControlWord& { return e.HighlightWord(0); }, "\\highlight0 "},
        {"highlight 7", [](RtfEmitter& e) -> RtfControlWord& { return e.HighlightWord(7); }, "\\highlight7 "},
        {"highlight 8 skips white", [](RtfEmitter& e) -> RtfControlWord& { return e.HighlightWord(8); }, "\\highlight9 "},
        {"highlight 15", [](RtfEmitter& e) -> RtfControlWord& { return e.HighlightWord(15); }, "\\highlight16 "},
        {"par", [](RtfEmitter& e) -> RtfControlWord& { return e.ParWord(); }, "\\par "},
        {"control space", [](RtfEmitter& e) -> RtfControlWord& { return e.SpaceSymbol(); }, "\\  "},
        {"pard", [](RtfEmitter& e) -> RtfControlWord& { return e.PardWord(); }, "\\pard "},
        {"style", [](RtfEmitter& e) -> RtfControlWord& { return e.StyleWord(2); }, "\\s2 "},
        {"align 0", [](RtfEmitter& e) -> RtfControlWord& { return e.AlignWord(0); }, "\\ql "},
        {"align 1", [](RtfEmitter& e) -> RtfControlWord& { return e.AlignWord(1); }, "\\qc "},
        {"align 2", [](RtfEmitter& e) -> RtfControlWord& { return e.AlignWord(2); }, "\\qr "},
        {"align 3", [](RtfEmitter& e) -> RtfControlWord& { return e.AlignWord(3); }, "\\qj "},
        {"align 7 is left", [](RtfEmitter& e) -> RtfControlWord& { return e.AlignWord(7); }, "\\ql "},
        {"align -1 is left", [](RtfEmitter& e) -> RtfControlWord& { return e.AlignWord(-1); }, "\\ql "},
        {"space before 0", [](RtfEmitter& e) -> RtfControlWord& { return e.SpaceBeforeWord(0); }, "\\sb0 "},
        {"space after", [](RtfEmitter& e) -> RtfControlWord& { return e.SpaceAfterWord(120); }, "\\sa120 "},
        {"left indent", [](RtfEmitter& e) -> RtfControlWord& { return e.LeftIndentWord(720); }, "\\li720 "},
        {"right indent negative", [](RtfEmitter& e) -> RtfControlWord& { return e.RightIndentWord(-36); }, "\\ri-36 "},
        {"first indent negative", [](RtfEmitter& e) -> RtfControlWord& { return e.FirstIndentWord(-360); }, "\\fi-360 "},
        {"page break before", [](RtfEmitter& e) -> RtfControlWord& { return e.PageBreakBeforeWord(); }, "\\pagebb "},
        {"keep", [](RtfEmitter& e) -> RtfControlWord& { return e.KeepWord(); }, "\\keep "},
        {"keep next", [](RtfEmitter& e) -> RtfControlWord& { return e.KeepNextWord(); }, "\\keepn "},
        {"line spacing negative", [](RtfEmitter& e) -> RtfControlWord& { return e.LineSpacingWord(-120); }, "\\sl-120 "},
        {"line multiple", [](RtfEmitter& e) -> RtfControlWord& { return e.LineMultipleWord(1); }, "\\slmult1 "},
        {"outline level", [](RtfEmitter& e) -> RtfControlWord& { return e.OutlineLevelWord(0); }, "\\outlinelevel0 "},
        {"page", [](RtfEmitter& e) -> RtfControlWord& { return e.PageWord(); }, "\\page "},
    };
    // One emitter serves every row, so each row also shows that nothing left by the row before,
    // such as a parameter, leaks into its text.
    StandardRtfEmitter emitter;
    for (const WordCase& c : cases) EXPECT_STREQ(c.operation(emitter).Text(), c.expected) << c.label;
}

TEST(StandardRtfEmitter, GroupPiecesGiveTheirTexts) {
    StandardRtfEmitter emitter;
    // The document pieces end without a trailing space. The close starts with one, which keeps a
    // control word written just before it from running into the brace.
    EXPECT_STREQ(emitter.DocumentOpen(), "{\\rtf1");
    EXPECT_STREQ(emitter.DocumentClose(), " }");
    EXPECT_STREQ(emitter.FontTableOpen(), "{\\fonttbl ");
    EXPECT_STREQ(emitter.FontTableClose(), "}");
    // The semicolon right after \colortbl makes an empty first entry, so entries from ColorEntry
    // start at index 1.
    EXPECT_STREQ(emitter.ColorTableOpen(), "{\\colortbl;");
    EXPECT_STREQ(emitter.ColorTableClose(), "}");
}

TEST(StandardRtfEmitter, ColorEntryKeepsTheLowEightBitsWithoutSpace) {
    StandardRtfEmitter emitter;
    EXPECT_STREQ(emitter.ColorEntry(0, 4, 255), "\\red0\\green4\\blue255;");
    // Each component is masked to its low eight bits: 256 gives 0, -1 gives 255 and 511 gives 255.
    // The entry ends in a semicolon with no space.
    EXPECT_STREQ(emitter.ColorEntry(256, 0, 0), "\\red0\\green0\\blue0;");
    EXPECT_STREQ(emitter.ColorEntry(-1, 511, 128), "\\red255\\green255\\blue128;");
}

// Numbering starts at f0 and advances once per FontEntry call. Opening a font table in between
// does not reset it, so the third entry is f2.
TEST(StandardRtfEmitter, FontEntriesAreNumberedInCallOrderAcrossTables) {
    StandardRtfEmitter emitter;
    EXPECT_STREQ(emitter.FontEntry("Arial"), "{\\f0 \\fcharset0 Arial;}");
    EXPECT_STREQ(emitter.FontEntry("Times New Roman"), "{\\f1 \\fcharset0 Times New Roman;}");
    emitter.FontTableOpen();
    // An empty name still gives the charset word and the closing semicolon.
    EXPECT_STREQ(emitter.FontEntry(""), "{\\f2 \\fcharset0 ;}");
}

TEST(StandardRtfEmitter, FontNamesAreEscaped) {
    StandardRtfEmitter emitter;
    EXPECT_STREQ(emitter.FontEntry("Plain Name"), "{\\f0 \\fcharset0 Plain Name;}");  // control
    // Braces and backslashes each get a backslash placed before them.
    EXPECT_STREQ(emitter.FontEntry("A{b}c\\d"), "{\\f1 \\fcharset0 A\\{b\\}c\\\\d;}");
    // The byte 0xE9, and the semicolon that would otherwise end the entry, are written as \'
    // followed by two lowercase hex digits.
    EXPECT_STREQ(emitter.FontEntry("Caf\xE9;Sans"), "{\\f2 \\fcharset0 Caf\\'e9\\'3bSans;}");
}

TEST(StandardRtfEmitter, CharsetSelectorChoosesTheFontCharsetWord) {
    const struct {
        int selector;
        const char* expected;
    } cases[] = {{0, "{\\f0 \\fcharset0 Geneva;}"}, {1, "{\\f0 \\fcharset77 Geneva;}"}, {2, "{\\f0 Geneva;}"},
                 {-1, "{\\f0 Geneva;}"}};
    for (const auto& c : cases) {
        // Selector 0 gives \fcharset0 and 1 gives \fcharset77. Any other value, here 2 or -1,
        // leaves the charset word out. The default constructor behaves like selector 0.
        StandardRtfEmitter emitter(c.selector);
        EXPECT_STREQ(emitter.FontEntry("Geneva"), c.expected) << c.selector;
    }
}

TEST(StandardRtfEmitter, FontEntryHoldsANameOfAnyLength) {
    StandardRtfEmitter emitter;
    const std::string name(5000, 'N');
    // A 5000-byte name comes back whole, with no cut-off, and the entry after it is still numbered
    // and formed correctly.
    EXPECT_EQ(std::string(emitter.FontEntry(name.c_str())), "{\\f0 \\fcharset0 " + name + ";}");
    EXPECT_STREQ(emitter.FontEntry("Short"), "{\\f1 \\fcharset0 Short;}");
}

TEST(StandardRtfEmitter, PlainOperationsSetTheControlWord) {
    StandardRtfEmitter emitter;
    // 0 gives \ansi and 1 gives \mac; any other value, such as 5, falls back to \ansi.
    EXPECT_STREQ(emitter.CharsetWord(0).Text(), "\\ansi ");
    EXPECT_STREQ(emitter.CharsetWord(1).Text(), "\\mac ");
    EXPECT_STREQ(emitter.CharsetWord(5).Text(), "\\ansi ");
    // SetWordNumber sets the word's name and a numeric parameter. The returned reference is kept
    // for the checks below.
    RtfControlWord& word = emitter.SetWordNumber("ansicpg", 1252);
    EXPECT_STREQ(word.Text(), "\\ansicpg1252 ");
    EXPECT_EQ(word.parameter, 1252);
    EXPECT_STREQ(emitter.SetWord("fi", "-360").Text(), "\\fi-360 ");
    // The reference from SetWordNumber now shows -360, because SetWord rewrote that same word and
    // turned its text parameter into a number.
    EXPECT_EQ(word.parameter, -360);
    EXPECT_STREQ(emitter.SetWord("pard").Text(), "\\pard ");
    // Called without a parameter, SetWord clears hasParameter, so no number follows the name in
    // the text.
    EXPECT_FALSE(word.hasParameter);
}

}  // namespace
}  // namespace rtfqdoc
