/*
 * Table-driven checks of the hook calls RtfReader makes for small inputs. Each HookCase pairs a
 * name and an RTF snippet with the expected transcript, one "Hook arguments" line per call, and
 * optionally the error code the read must end with; expectHooks runs a table through recordRead
 * and compares. The tables cover splitting text from control words, paragraph, row and section
 * ends, the byte-order mark, Unicode escapes and their fallbacks, hidden text, hex and \bin data,
 * Mac translation, skipped destinations, the text run limit, and failure codes. The last tests
 * check what happens when a hook fails, and that a reader overriding only Text still gets all the
 * text.
 */
#include "rtf/reader/RtfReader.h"

#include <gtest/gtest.h>

#include <string>

#include "HookCases.h"
#include "support/RecordingReader.h"

namespace rtfqdoc::test {
namespace {

TEST(RtfReader, SplitsTextControlWordsAndControlSymbols) {
    // A word's parameter swallows one following space, a lone minus after a word is swallowed too,
    // and text is flushed at every backslash, so "a\\\\b" arrives as two runs. Special-character
    // words become single code page 1252 bytes, such as \lquote as 0x91 and \emdash as 0x97.
    // Parameters beyond 32 bits are clamped to 2147483647.
    const HookCase cases[] = {
        {"word with parameter consumes its space", "\\fs20 text", "FontSize 20\nText text\n"},
        {"word without parameter", "\\b x", "Bold 1\nText x\n"},
        {"minus without digits", "\\b-x", "Bold 1\nText x\n"},
        {"backslash ending a word is given back", "a\\par\\pard b", "Text a\nParagraph\nText b\n"},
        {"control symbol keeps the space; text is flushed at every backslash", "\\{ x\\}", "Text { x\nText }\n"},
        {"escaped backslash", "a\\\\b", "Text a\nText \\b\n"},
        {"special characters", "\\tab\\lquote\\rquote\\bullet\\endash\\emdash\\ldblquote\\rdblquote",
         "Text \\x09\nText \\x91\nText \\x92\nText \\x95\nText \\x96\nText \\x97\nText \\x93\nText \\x94\n"},
        {"non-breaking space and hyphen", "\\~\\_", "Text  \nText -\n"},
        {"optional hyphen and code page are unknown", "\\-\\ansicpg1252", "UnknownWord -\nUnknownWord ansicpg1252\n"},
        {"names are case-sensitive", "\\B x", "UnknownWord B\nText x\n"},
        {"line breaks never reach Text", "a\r\nb\nc\rd", "Text abcd\n"},
        {"NUL bytes are ignored", std::string("a\0b", 3), "Text ab\n"},
        {"byte 0xFF is text", "a\xFF" "b", "Text a\\xFFb\n"},
        {"page", "\\page x", "PageBreak\nText x\n"},
        {"cell appends a space", "a\\cell b", "Text a\nText  b\n"},
        {"so does a nested table's cell", "a\\nestcell b", "Text a\nText  b\n"},
        {"line ends paragraphs", "\\line\\line", "Paragraph\nParagraph\n"},
        {"breaks that separate words end paragraphs", "a\\column b\\softline c\\softcol d",
         "Text a\nParagraph\nText b\nParagraph\nText c\nParagraph\nText d\n"},
        {"em, en and quarter em spaces", "a\\emspace b\\enspace c\\qmspace d", "Text a\nText  b\nText  c\nText  d\n"},
        {"hidden spaces", "a{\\v\\emspace}b", "Text a\nText b\n"},
        {"clamped parameter", "\\li99999999999 x", "LeftIndent 2147483647\nText x\n"},
    };
    expectHooks(cases);
}

// A row is one paragraph; text after the table is a paragraph of its own.
TEST(RtfReader, EndsTheParagraphOfATableRowAtRow) {
    // \cell appends a space, and \row ends the paragraph only when it holds content: text or a
    // picture, but not hidden text. A \row right after \par or at a \trowd boundary produces no
    // second Paragraph.
    const HookCase cases[] = {
        {"text after the last row", "x\\cell y\\cell\\row After\\par",
         "Text x\nText  y\nText  \nParagraph\nText After\nParagraph\n"},
        {"LibreOffice: trowd before each row, row after it",
         "A\\par\\trowd\\pard x\\cell\\row\\trowd\\pard y\\cell\\row\\pard B\\par",
         "Text A\nParagraph\nText x\nText  \nParagraph\nText y\nText  \nParagraph\nText B\nParagraph\n"},
        {"Word: a second trowd before row",
         "\\trowd\\pard x\\cell\\pard{\\trowd\\row}\\trowd\\pard y\\cell"
         "\\pard{\\trowd\\row}\\pard B",
         "Text x\nText  \nParagraph\nText y\nText  \nParagraph\nText B\n"},
        {"text before trowd without par", "A\\trowd x\\cell\\row", "Text A\nParagraph\nText x\nText  \nParagraph\n"},
        {"row without a table", "A\\row B", "Text A\nParagraph\nText B\n"},
        {"row right after par", "A\\par\\row B", "Text A\nParagraph\nText B\n"},
        {"hidden text is not content", "\\par{\\v x}\\row", "Paragraph\n"},
        {"a picture is content", "{\\pict 00}\\row", "Picture [] {\\pict00}\nParagraph\n"},
        {"control: a table without text after it", "x\\cell\\row", "Text x\nText  \nParagraph\n"},
        {"control: par ends empty paragraphs", "\\par\\par", "Paragraph\nParagraph\n"},
    };
    expectHooks(cases);
}

// \sect ends the paragraph; the new section's first paragraph starts a new
// page unless its break kind, given after \sect, is \sbknone.
TEST(RtfReader, StartsANewPageAtASectionBreak) {
    // The SectionPageBreak is only announced when the next section's content starts. This is why a
    // section break at the end of the document emits none, why \sbknone given after \sect can
    // still cancel it, and why two breaks in a row collapse into one. \sectd resets the kind back
    // to a page.
    const HookCase cases[] = {
        {"text on both sides", "A\\sect B", "Text A\nParagraph\nSectionPageBreak\nText B\n"},
        {"par then sect makes no empty paragraph", "A\\par\\sect B", "Text A\nParagraph\nSectionPageBreak\nText B\n"},
        {"Word: the kind after the section's group", "{A\\par\\sect }\\sectd\\sbknone B",
         "Text A\nParagraph\nText B\n"},
        {"LibreOffice: sectd alone is a page", "A\\par\\sect\\sectd\\pard B",
         "Text A\nParagraph\nSectionPageBreak\nText B\n"},
        {"sectd resets the kind", "\\sbknone A\\sect\\sectd B", "Text A\nParagraph\nSectionPageBreak\nText B\n"},
        {"column, even and odd pages are pages", "A\\sect\\sbkcol B\\sect\\sbkeven C\\sect\\sbkodd D",
         "Text A\nParagraph\nSectionPageBreak\nText B\nParagraph\nSectionPageBreak\nText C\nParagraph\n"
         "SectionPageBreak\nText D\n"},
        {"an empty paragraph starts the section", "A\\sect\\par B",
         "Text A\nParagraph\nSectionPageBreak\nParagraph\nText B\n"},
        {"two breaks in a row make one", "A\\sect\\sect B", "Text A\nParagraph\nSectionPageBreak\nText B\n"},
        {"at the end of the document", "{A\\par\\sect}", "Text A\nParagraph\n"},
        {"at the end without par", "{A\\sect}", "Text A\nParagraph\n"},
        {"sbkpage is only a kind", "\\sbkpage A\\par B", "Text A\nParagraph\nText B\n"},
        {"control: page as before", "A\\par\\page B", "Text A\nParagraph\nPageBreak\nText B\n"},
    };
    expectHooks(cases);
}

TEST(RtfReader, SkipsAByteOrderMarkAtTheStart) {
    // Only the full three-byte UTF-8 mark at the very first byte is dropped; the same bytes later
    // or a partial mark are text.
    const HookCase cases[] = {
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF{\\rtf1 x}", "UnknownWord rtf1\nText x\n"},
        {"control: without a mark", "{\\rtf1 x}", "UnknownWord rtf1\nText x\n"},
        {"control: the mark later is text", "{\\rtf1 x\xEF\xBB\xBF}", "UnknownWord rtf1\nText x\\xEF\\xBB\\xBF\n"},
        {"control: part of a mark is text", "\xEF\xBB{\\rtf1 x}", "Text \\xEF\\xBB\nUnknownWord rtf1\nText x\n"},
        {"control: a mark alone", "\xEF\xBB\xBF", ""},
        {"control: its first byte alone", "\xEF", "Text \\xEF\n"},
    };
    expectHooks(cases);
}

TEST(RtfReader, EndsAParagraphAtABackslashBeforeALineBreak) {
    // A backslash followed by LF, CR, CR LF or LF CR ends one paragraph; a line break with no
    // backslash before it is dropped, and an escaped backslash followed by a line break is plain
    // text.
    const HookCase cases[] = {
        {"line feed", "a\\\nb", "Text a\nParagraph\nText b\n"},
        {"carriage return", "a\\\rb", "Text a\nParagraph\nText b\n"},
        {"carriage return and line feed make one end", "a\\\r\nb", "Text a\nParagraph\nText b\n"},
        {"two in a row make two ends", "a\\\n\\\nb", "Text a\nParagraph\nParagraph\nText b\n"},
        {"line feed then carriage return make one end", "a\\\n\rb", "Text a\nParagraph\nText b\n"},
        {"as TextEdit writes paragraphs", "{\\b one\\\n}two\\\nthree",
         "Bold 1\nText one\nParagraph\nBold 0\nText two\nParagraph\nText three\n"},
        {"control: a line break alone is ignored", "a\r\nb\nc", "Text abc\n"},
        {"control: an escaped backslash before a line break", "a\\\\\nb", "Text a\nText \\b\n"},
        {"control: par", "a\\par\nb", "Text a\nParagraph\nText b\n"},
        {"skipped in a skipped group", "{\\header a\\\nb}c", "GroupSkipChanged 1\nText c\n"},
    };
    expectHooks(cases);
}

TEST(RtfReader, StoresUnicodeEscapesThatCodePage1252HoldsAndDropsTheirFallback) {
    const HookCase cases[] = {
        {"accented letter", "caf\\u233e!", "Text caf\nText \\xE9!\n"},
        {"curly quotes as pandoc writes them", "\\u8220\"hi\\u8221\"", "Text \\x93hi\nText \\x94\n"},
        {"euro sign, dashes, trade mark", "\\u8364?\\u8211-\\u8212-\\u8482?",
         "Text \\x80\nText \\x96\nText \\x97\nText \\x99\n"},
        {"ASCII and tab", "\\u65?\\u9?", "Text A\nText \\x09\n"},
        {"negative parameter counts from 65536", "\\u-65303?", "Text \\xE9\n"},
        {"hex escape fallback is one character", "\\u8212\\'97x", "Text \\x97\nText x\n"},
        {"control word in the fallback is one character", "\\u233\\b x", "Text \\xE9\nText x\n"},
        {"uc2", "\\uc2\\u8364EUx", "Text \\x80x\n"},
        {"bin data in a fallback is one character and stays data", "\\u233\\bin3 {}\\x", "Text \\xE9\nText x\n"},
        {"line ends do not count", "\\u233\r\n?x", "Text \\xE9x\n"},
        {"uc0 has no fallback", "\\uc0\\u8364 x", "Text \\x80x\n"},
        {"a brace ends the fallback", "\\uc3\\u233{x}y", "Text \\xE9\nText x\nText y\n"},
        {"uc is restored with its group", "{\\uc0 a}\\u233?", "Text a\nText \\xE9\n"},
        {"plain keeps uc", "\\uc0\\plain\\u233?", "Text \\xE9?\n"},
        {"not translated again in a Mac document", "\\mac\\u8220\"x", "Charset 1\nText \\x93x\n"},
        {"skipped in a skipped group", "{\\header\\u233?}x", "GroupSkipChanged 1\nText x\n"},
        {"control: outside the code page the fallback stays", "\\u21335?x", "UnknownWord u21335\nText ?x\n"},
        {"control: C1 controls keep their fallback", "\\u150\\'96", "UnknownWord u150\nText \\x96\n"},
        {"control: a surrogate keeps its fallback", "\\u-10179?", "UnknownWord u-10179\nText ?\n"},
        {"control: without a parameter", "\\u x", "UnknownWord u\nText x\n"},
        {"control: text without escapes", "cafe!", "Text cafe!\n"},
    };
    expectHooks(cases);
}

TEST(RtfReader, LeavesHiddenTextOut) {
    // Text under \v is dropped until \v0, \plain or the end of its group, but formatting hooks and
    // paragraph ends still fire.
    const HookCase cases[] = {
        {"to the end of the group", "a{\\v hidden}b", "Text a\nText b\n"},
        {"to v0", "a\\v hidden\\v0 b", "Text a\nText b\n"},
        {"to plain", "a\\v hidden\\plain b", "Text a\nText b\n"},
        {"escapes, special characters and cells", "\\v\\'e9\\tab\\lquote\\cell x\\v0 y", "Text y\n"},
        {"a Unicode escape and its fallback", "\\v\\u233?\\v0 x", "Text x\n"},
        {"formatting and paragraph ends still count", "\\v\\b a\\par\\v0 b", "Bold 1\nParagraph\nText b\n"},
        {"control: v0 alone", "\\v0 a", "Text a\n"},
    };
    expectHooks(cases);
}

TEST(RtfReader, DecodesHexEscapesAndSkipsBinaryData) {
    // In "{\\bin3 }{\\d}x" the three bytes after the space, "}{\\", are discarded as data, so the
    // d is text and the next "}" closes the first group. Braces inside \bin data never count as
    // group marks, even in skipped or star groups.
    const HookCase cases[] = {
        {"hex escape", "\\'e9t\\'E9", "Text \\xE9t\nText \\xE9\n"},
        {"hex zero yields nothing", "a\\'00b", "Text a\nText b\n"},
        {"bin data is discarded", "\\bin3 abcd", "Text d\n"},
        {"bin data may hold braces", "{\\bin3 }{\\d}x", "Text d\nText x\n"},
        {"bin0", "\\bin0 x", "Text x\n"},
        {"bin data in a skipped group stays data", "{\\header\\bin3 }}{}x", "GroupSkipChanged 1\nText x\n"},
        {"bin data in a star group stays data", "{\\*\\shprslt\\bin4 }{\\pa}c",
         "StarDestination\nGroupSkipChanged 1\nText c\n"},
    };
    expectHooks(cases);
}

TEST(RtfReader, MalformedHexEscapeRecordsCodeAndReadsOn) {
    struct Case {
        const char* rtf;
        const char* hooks;
        int code;
    } cases[] = {
        {"\\'zzq", "UnknownWord '\nText q\n", 4},
        {"\\'e", "UnknownWord '\n", 12},
        {"\\'e9q", "Text \\xE9q\n", 0},  // control
        {"\\u233\\'zzq", "Text \\xE9\nText q\n", 4},  // in a fallback: dropped all the same
        {"\\u233\\'e9q", "Text \\xE9\nText q\n", 0},  // control
    };
    for (const Case& c : cases) {
        const RecordedRead read = recordRead(c.rtf);
        EXPECT_TRUE(read.result) << c.rtf;
        EXPECT_EQ(read.errorCode, c.code) << c.rtf;
        EXPECT_EQ(read.hooks(), c.hooks) << c.rtf;
    }
}

TEST(RtfReader, TranslatesMacDocumentsToCodePage1252) {
    // After \mac, raw bytes, hex escapes and special characters are mapped to code page 1252, so
    // 0x8E becomes 0xE9 and 0xFF yields nothing. The Charset hook reports 1 for \mac and 0 for
    // \ansi, and the setting ends with its group.
    const HookCase cases[] = {
        {"hex escape", "\\mac \\'8e", "Charset 1\nText \\xE9\n"},
        {"raw byte", "\\mac \x8e", "Charset 1\nText \\xE9\n"},
        {"special character from the Mac table", "\\mac \\lquote", "Charset 1\nText \\x91\n"},
        {"0xFF yields no character", "\\mac a\xFF" "b", "Charset 1\nText ab\n"},
        {"ASCII is unchanged", "\\mac a\\'41", "Charset 1\nText a\nText A\n"},
        {"ANSI document is not translated", "\\ansi \\'8e\x8e", "Charset 0\nText \\x8E\\x8E\n"},
        {"the charset is restored with its group", "{\\mac}\\'8e", "Charset 1\nText \\x8E\n"},
    };
    expectHooks(cases);
}

TEST(RtfReader, SkipsIgnoredDestinationsAndStarGroups) {
    // A skipped destination produces exactly one GroupSkipChanged 1 and no hooks for anything
    // inside it; a star group first produces StarDestination. \nonshppict is skipped after a
    // \shppict picture, but alone its picture is kept.
    const HookCase cases[] = {
        {"header", "{\\header text}x", "GroupSkipChanged 1\nText x\n"},
        {"formatting in a skipped group is not announced", "{\\footnote {\\b note}\\par}x",
         "GroupSkipChanged 1\nText x\n"},
        {"star destination", "{\\*\\generator x;}y", "StarDestination\nGroupSkipChanged 1\nText y\n"},
        {"star without a word", "{\\* x}y", "StarDestination\nGroupSkipChanged 1\nText y\n"},
        {"drawing object is skipped by default", "{\\*\\do a{\\dptxbxtext hello}}b",
         "StarDestination\nDrawingObject\nGroupSkipChanged 1\nText b\n"},
        {"every skipped destination",
         "{\\author a}{\\buptim a}{\\comment a}{\\creatim a}{\\doccomm a}{\\footer a}{\\footerf a}"
         "{\\footerl a}{\\footerr a}{\\footnote a}{\\ftncn a}{\\ftnsep a}{\\ftnsepc a}{\\header a}"
         "{\\headerf a}{\\headerl a}{\\headerr a}{\\keywords a}{\\operator a}{\\printim a}"
         "{\\privatel a}{\\revtim a}{\\rxe a}{\\subject a}{\\tc a}{\\txe a}{\\xe a}",
         [] {
             std::string hooks;
             // One line for each of the 27 destinations listed in the input.
             for (int i = 0; i < 27; ++i) hooks += "GroupSkipChanged 1\n";
             return hooks;
         }()},
        {"control: an unknown destination is read as text", "{\\unknowndest a}", "UnknownWord unknowndest\nText a\n"},
        {"the shppict picture is kept and its fallback skipped",
         "{\\*\\shppict{\\pict\\pngblip 89}}{\\nonshppict{\\pict\\wmetafile8 01}}x",
         "StarDestination\nPicture [] {\\pict\\pngblip 89}\nGroupSkipChanged 1\nText x\n"},
        {"control: a fallback alone is the picture", "{\\nonshppict{\\pict\\wmetafile8 01}}x",
         "Picture [] {\\pict\\wmetafile8 01}\nText x\n"},
    };
    expectHooks(cases);
}

TEST(RtfReader, HandsTextOnInRunsOfAtMost4095Bytes) {
    // 5000 bytes arrive as a run of 4095 and then a run of 905.
    const std::string text(5000, 'a');
    const RecordedRead read = recordRead(text + "\\par");
    ASSERT_TRUE(read.result);
    ASSERT_EQ(read.lines.size(), 3u);
    EXPECT_EQ(read.lines[0], "Text " + std::string(4095, 'a'));
    EXPECT_EQ(read.lines[1], "Text " + std::string(905, 'a'));
    EXPECT_EQ(read.lines[2], "Paragraph");
}

TEST(RtfReader, StopsWithTheCodeOfEachFailure) {
    // Codes: 1 for an extra close, 3 for an unclosed group, 6 for \bin without a parameter, 10 for
    // a negative or short \bin and for input ending after a backslash or a minus, and 12 for input
    // ending right after \*. Group closes and pending text are still handed on before the failure.
    const HookCase cases[] = {
        {"extra close", "{\\b x}}", "Bold 1\nText x\nBold 0\n", 1},
        {"control: balanced", "{\\b x}", "Bold 1\nText x\nBold 0\n"},
        {"unclosed group, text handed on first", "{\\b x", "Bold 1\nText x\n", 3},
        {"bin without parameter", "\\bin x", "", 6},
        {"negative bin", "\\bin-1 x", "", 10},
        {"bin data missing", "\\bin5 abc", "", 10},
        {"control: bin data present", "\\bin3 abc", ""},
        {"input ends after a backslash", "x\\", "Text x\n", 10},
        {"input ends after a minus", "\\li-", "", 10},
        {"control: word at the end", "x\\li1", "Text x\nLeftIndent 1\n"},
        {"input ends after star", "{\\*", "StarDestination\n", 12},
        {"input ends inside a star word", "{\\*\\", "StarDestination\n", 10},
    };
    expectHooks(cases);
}

TEST(RtfReader, StopsWhenAHookFails) {
    const std::string longText(5000, 'a');
    struct Case {
        const char* name;
        std::string rtf;
        void (*configure)(RecordingReader&);
        int code;
    } cases[] = {
        {"Text fails on a full buffer", longText, [](RecordingReader& r) { r.textFailsFrom = 0; }, 10},
        {"Text fails on the flush before markup", "ab\\par", [](RecordingReader& r) { r.textFailsFrom = 0; }, 10},
        {"Text fails on the flush at the end", "ab", [](RecordingReader& r) { r.textFailsFrom = 0; }, 10},
        {"control: Text succeeds", longText + "\\par", [](RecordingReader&) {}, 0},
        {"Paragraph fails", "a\\par b", [](RecordingReader& r) { r.paragraphResult = false; }, 10},
        {"GroupOpened fails", "{a}", [](RecordingReader& r) { r.groupOpenedResult = 7; }, 7},
        {"UnknownWord fails", "\\foo a", [](RecordingReader& r) { r.unknownWordResult = 11; }, 11},
        {"GroupSkipChanged fails", "{\\header a}", [](RecordingReader& r) { r.groupSkipChangedResult = 13; }, 13},
    };
    for (const Case& c : cases) {
        const RecordedRead read = recordRead(c.rtf, c.configure);
        // Read succeeds exactly when the code is 0.
        EXPECT_EQ(read.result, c.code == 0) << c.name;
        EXPECT_EQ(read.errorCode, c.code) << c.name;
    }
}

TEST(RtfReader, TextAfterAFailedParagraphIsNotRead) {
    // Reading stops at the failing hook, so " b" never reaches Text.
    const RecordedRead read = recordRead("a\\par b", [](RecordingReader& r) { r.paragraphResult = false; });
    EXPECT_EQ(read.hooks(), "Text a\nParagraph\n");
}

TEST(RtfReader, ErrorCodeStartsAtZero) {
    // Both before Read and after reading empty input the code is 0.
    MemoryInputStream input(std::string{});
    PushbackReader source(input);
    RecordingReader reader(&source);
    EXPECT_EQ(reader.errorCode(), 0);
    EXPECT_TRUE(reader.Read());
    EXPECT_EQ(reader.errorCode(), 0);
}

// A reader that overrides only Text still reads everything.
class TextOnlyReader : public RtfReader {
public:
    using RtfReader::RtfReader;
    bool Text(const char* text, std::int32_t length) override {
        collected.append(text, static_cast<std::size_t>(length));
        return true;
    }
    std::string collected;
};

TEST(RtfReader, ReaderOverridingOnlyTextReadsToTheEnd) {
    // The font table, colour table, info title and bookmark star group give no text. \i swallows
    // one space and keeps the second, which gives "Hello" + " world" + "end".
    const std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
        "{\\info{\\title t}}\\pard\\qc\\b\\cf1 Hello{\\i  world}\\par{\\*\\bkmkstart m}end}";
    MemoryInputStream input(rtf);
    PushbackReader source(input);
    TextOnlyReader reader(&source);
    EXPECT_TRUE(reader.Read());
    EXPECT_EQ(reader.collected, "Hello worldend");
}

}  // namespace
}  // namespace rtfqdoc::test
