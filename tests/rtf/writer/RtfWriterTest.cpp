/*
 * Checks the bytes RtfWriter puts on an output stream, both one operation at a time and for a
 * whole document. A helper builds a writer over a VectorOutputStream, with escaping on unless the
 * test turns it off, and returns what was written. Text goes through PutChar or Write, which
 * escape RTF's special bytes and write high bytes as words or hex escapes. Format calls turn
 * packed run and paragraph bytes into complete lists of control words, and kept RTF text is
 * written only when it forms one balanced group. Each writing call returns false once the stream
 * refuses a byte and keeps what the stream took.
 */
#include "rtf/writer/RtfWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "doc/RichDocFormat.h"
#include "io/MemoryStreams.h"
#include "support/FailingOutputStream.h"

namespace rtfqdoc {
namespace {

using Operation = std::function<bool(RtfWriter&)>;

// Fails the test if the operation returns false, so every case run through here must succeed,
// including those that write nothing.
std::string run(const Operation& operation, bool escape = true) {
    VectorOutputStream out;
    RtfWriter writer(&out, escape);
    EXPECT_TRUE(operation(writer));
    return out.str();
}

std::string putCharOutput(int c, bool escape = true) {
    return run([c](RtfWriter& w) { return w.PutChar(c); }, escape);
}

std::string writeOutput(const std::string& bytes, bool escape = true) {
    return run([&bytes](RtfWriter& w) { return w.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())); },
               escape);
}

// Every byte value once, from 0 to 255 in order.
std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

TEST(RtfWriter, EmptyDocumentIsPrologAndClose) {
    // The prolog ends in a space and the close begins with one, hence the two spaces before the
    // final brace.
    EXPECT_EQ(run([](RtfWriter& w) { return w.BeginDocument() && w.EndDocument(); }), "{\\rtf1\\ansi \\ansicpg1252  }");
}

TEST(RtfWriter, PrologNamesTheCharacterSetAndCodePage) {
    VectorOutputStream out;
    RtfWriter writer(&out, true);
    // characterSet 1 makes the prolog name \mac instead of \ansi, and codePage is written as
    // given.
    writer.characterSet = 1;
    writer.codePage = 10000;
    EXPECT_TRUE(writer.BeginDocument());
    EXPECT_EQ(out.str(), "{\\rtf1\\mac \\ansicpg10000 ");
}

TEST(RtfWriter, PutCharEscapesSpecialBytes) {
    // Bytes 0x91 to 0x97 get words, and other bytes from 0x80 up get lowercase hex escapes. The
    // backslash, both braces and the tab are escaped. NUL, other control bytes, DEL and line ends
    // pass as they are. 0x141 gives "A", so only the low byte is used.
    const struct {
        int c;
        const char* expected;
    } cases[] = {
        {0x5C, "\\\\"},          {0x7B, "\\{"},          {0x7D, "\\}"},           {0x09, "\\tab "},
        {0x91, "\\lquote "},     {0x92, "\\rquote "},    {0x93, "\\ldblquote "},  {0x94, "\\rdblquote "},
        {0x95, "\\bullet "},     {0x96, "\\endash "},    {0x97, "\\emdash "},     {0x80, "\\'80"},
        {0x85, "\\'85"},         {0xE9, "\\'e9"},        {0xFF, "\\'ff"},         {0x41, "A"},
        {0x20, " "},             {0x2D, "-"},            {0x0A, "\n"},            {0x0D, "\r"},
        {0x00, std::string(1, '\0').c_str()},            {0x7F, "\x7F"},          {0x141, "A"},
    };
    for (const auto& c : cases) {
        // A const char* stops at NUL, so the expected text for byte 0 is built here as a single
        // zero byte.
        const std::string expected = c.c == 0 ? std::string(1, '\0') : std::string(c.expected);
        EXPECT_EQ(putCharOutput(c.c), expected) << std::hex << c.c;
    }
}

TEST(RtfWriter, WriteGivesTheSameBytesAsPutCharPerByte) {
    // Write is held to PutChar for each byte value alone, then for all 256 in one call, where the
    // expected bytes are the single-byte outputs joined.
    EXPECT_EQ(writeOutput("\x5C\x7B\x7D\x09\x91\xE9\x41"), "\\\\\\{\\}\\tab \\lquote \\'e9A");
    std::string expected;
    for (int b = 0; b < 256; ++b) {
        const std::string one = putCharOutput(b);
        EXPECT_EQ(writeOutput(std::string(1, static_cast<char>(b))), one) << b;
        expected += one;
    }
    EXPECT_EQ(writeOutput(allBytes()), expected);
    EXPECT_EQ(writeOutput("plain text only"), "plain text only");
    EXPECT_EQ(writeOutput("ends with {"), "ends with \\{");
    EXPECT_EQ(writeOutput(""), "");
}

TEST(RtfWriter, WriteFindsAnEscapedByteAtAnyOffsetOfAPlainStretch) {
    // Plain text is scanned several bytes at a time: an escaped byte at each
    // offset of stretches shorter and longer than one step, alone or next to
    // another escaped byte, and a high byte among them.
    for (const char special : {'{', '\xE9'}) {
        for (std::size_t length = 1; length <= 9; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                for (const bool pair : {false, true}) {
                    std::string text(length, 'a');
                    text[at] = special;
                    // pair puts '}' right after the special byte, so two escaped bytes are next to
                    // each other. At the last offset there is no room, and the case repeats the
                    // single byte.
                    if (pair && at + 1 < length) text[at + 1] = '}';
                    std::string expected;
                    // The expected bytes come from PutChar one byte at a time, so any byte that
                    // Write passes over or escapes twice shows up as a mismatch.
                    for (const char c : text) expected += putCharOutput(static_cast<unsigned char>(c));
                    EXPECT_EQ(writeOutput(text), expected) << "length " << length << " at " << at << " pair " << pair;
                }
            }
        }
    }
}

TEST(RtfWriter, WithoutEscapingTextPassesUnchanged) {
    // With escaping off, Write, PutChar and WriteString copy their bytes, including 0x93, which
    // escaping would turn into \ldblquote.
    EXPECT_EQ(writeOutput("\x5C\x7B\x7D\x09\x91\xE9\x41", false), "\x5C\x7B\x7D\x09\x91\xE9\x41");
    EXPECT_EQ(writeOutput(allBytes(), false), allBytes());
    EXPECT_EQ(putCharOutput(0x93, false), "\x93");
    EXPECT_EQ(run([](RtfWriter& w) { return w.WriteString("{x}"); }, false), "{x}");
}

TEST(RtfWriter, SimpleOperationsWriteTheirWords) {
    // In these cases PutWord writes the high byte, then the low one, each escaped (0x7B41 gives
    // "\{A"). WriteDocumentHeader writes only "{\rtf1" for its arguments. SetHighlight(8) writes
    // \highlight9. SetStyle(0), the three keep flags set false, WriteFontNames and WriteAttachment
    // write nothing yet return true. AddPicture and the raw calls copy bytes without escaping, NUL
    // included.
    const struct {
        const char* label;
        Operation operation;
        std::string expected;
    } cases[] = {
        {"write string escapes", [](RtfWriter& w) { return w.WriteString("a\\b"); }, "a\\\\b"},
        {"put word escapes both bytes", [](RtfWriter& w) { return w.PutWord(0x7B41); }, "\\{A"},
        {"document header", [](RtfWriter& w) { return w.WriteDocumentHeader(1, 2, 3, 4); }, "{\\rtf1"},
        {"font table", [](RtfWriter& w) { return w.BeginFontTable() && w.AddFont("Arial") && w.EndFontTable(); },
         "{\\fonttbl {\\f0 \\fcharset0 Arial;}}"},
        {"font names block", [](RtfWriter& w) { return w.WriteFontNames("Arial", 6); }, ""},
        {"style sheet raw", [](RtfWriter& w) { return w.SetStyleSheet("{\\stylesheet{\\s0 Normal;}}"); },
         "{\\stylesheet{\\s0 Normal;}}"},
        {"document info raw", [](RtfWriter& w) { return w.SetDocumentInfo("{\\info{\\title T}}"); },
         "{\\info{\\title T}}"},
        {"colour table pieces",
         [](RtfWriter& w) { return w.BeginColorTable() && w.AddColor(1, 2, 3) && w.EndColorTable(); },
         "{\\colortbl;\\red1\\green2\\blue3;}"},
        {"font and size", [](RtfWriter& w) { return w.SetFontAndSize(2, 20); }, "\\f2 \\fs20 "},
        {"highlight renumbered", [](RtfWriter& w) { return w.SetHighlight(8); }, "\\highlight9 "},
        {"colour", [](RtfWriter& w) { return w.SetColor(17); }, "\\cf17 "},
        {"end paragraph", [](RtfWriter& w) { return w.EndParagraph(); }, "\\par "},
        {"newline unescaped", [](RtfWriter& w) { return w.WriteNewline(0); }, "\n"},
        {"style 0 writes nothing", [](RtfWriter& w) { return w.SetStyle(0); }, ""},
        {"style", [](RtfWriter& w) { return w.SetStyle(3); }, "\\s3 "},
        {"page break before off", [](RtfWriter& w) { return w.SetPageBreakBefore(false); }, ""},
        {"keep together off", [](RtfWriter& w) { return w.SetKeepTogether(false); }, ""},
        {"keep with next off", [](RtfWriter& w) { return w.SetKeepWithNext(false); }, ""},
        {"keep flags on",
         [](RtfWriter& w) { return w.SetPageBreakBefore(true) && w.SetKeepTogether(true) && w.SetKeepWithNext(true); },
         "\\pagebb \\keep \\keepn "},
        {"line spacing", [](RtfWriter& w) { return w.SetLineSpacing(-240) && w.SetLineSpacingMultiple(false); },
         "\\sl-240 \\slmult0 "},
        {"outline level as given", [](RtfWriter& w) { return w.SetOutlineLevel(2); }, "\\outlinelevel2 "},
        {"page break", [](RtfWriter& w) { return w.PageBreak(); }, "\\page "},
        {"picture raw", [](RtfWriter& w) { return w.AddPicture("id", "{\\pict\0ff}", 10); },
         std::string("{\\pict\0ff}", 10)},
        {"attachment ignored", [](RtfWriter& w) { return w.WriteAttachment(1, richdoc::PictureAttachment, "data", 4); }, ""},
        {"raw text", [](RtfWriter& w) { return w.WriteRaw("{\\x}"); }, "{\\x}"},
        {"raw bytes", [](RtfWriter& w) { return w.WriteRawBytes("{\0}", 3); }, std::string("{\0}", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.operation), c.expected) << c.label;
}

// With fonts set, one font is added first, which makes BeginRun open with \f and the number in
// byte 0. Without a font no font word is written. The AddFont entry itself opens the output.
std::string runFormat(std::array<std::uint8_t, 4> format, bool fonts) {
    return run([&](RtfWriter& w) {
        return (!fonts || w.AddFont("Arial")) && w.BeginRun(format.data(), 0);
    });
}

TEST(RtfWriter, BeginRunSpellsTheWholeCharacterFormat) {
    // In these cases byte 1 is the \fs size (0x18 gives 24). In byte 3, 0x01 is \b, 0x0F sets all
    // four flags, 0x10 is \super and 0x20 is \sub, with both meaning \super. In byte 2 the low
    // four bits 1, 2 and 15 give \cf17, \cf18 and \cf31, and the high four bits 1, 7 and 9 give
    // \highlight1, 7 and 10. Every property is written, off ones as \b0 and the like, so the words
    // alone set the whole format.
    const struct {
        const char* label;
        std::array<std::uint8_t, 4> format;
        const char* expected;
    } cases[] = {
        {"default", {0x00, 0x18, 0x00, 0x00},
         "\\b0 \\ul0 \\i0 \\strike0 \\nosupersub \\fs24 \\cf0 \\highlight0 "},
        {"all flags", {0x00, 0x14, 0x00, 0x0F}, "\\b \\ul \\i \\strike \\nosupersub \\fs20 \\cf0 \\highlight0 "},
        {"superscript", {0x00, 0x18, 0x00, 0x10}, "\\b0 \\ul0 \\i0 \\strike0 \\super \\fs24 \\cf0 \\highlight0 "},
        {"subscript", {0x00, 0x18, 0x00, 0x20}, "\\b0 \\ul0 \\i0 \\strike0 \\sub \\fs24 \\cf0 \\highlight0 "},
        {"both bits mean superscript", {0x00, 0x18, 0x00, 0x30},
         "\\b0 \\ul0 \\i0 \\strike0 \\super \\fs24 \\cf0 \\highlight0 "},
        {"colour and highlight", {0x00, 0x18, 0x9F, 0x00},
         "\\b0 \\ul0 \\i0 \\strike0 \\nosupersub \\fs24 \\cf31 \\highlight10 "},
        {"colour 1, highlight 7", {0x00, 0x18, 0x71, 0x00},
         "\\b0 \\ul0 \\i0 \\strike0 \\nosupersub \\fs24 \\cf17 \\highlight7 "},
        {"size 255", {0x00, 0xFF, 0x00, 0x00}, "\\b0 \\ul0 \\i0 \\strike0 \\nosupersub \\fs255 \\cf0 \\highlight0 "},
    };
    for (const auto& c : cases) EXPECT_EQ(runFormat(c.format, false), c.expected) << c.label;
}

TEST(RtfWriter, BeginRunNamesTheFontOnceFontsWereAdded) {
    const std::string prefix = "{\\f0 \\fcharset0 Arial;}";
    EXPECT_EQ(runFormat({0x00, 0x18, 0x00, 0x00}, true),
              prefix + "\\f0 \\b0 \\ul0 \\i0 \\strike0 \\nosupersub \\fs24 \\cf0 \\highlight0 ");
    // Byte 0 is the font number: 0x05 gives \f5.
    EXPECT_EQ(runFormat({0x05, 0x18, 0x00, 0x01}, true),
              prefix + "\\f5 \\b \\ul0 \\i0 \\strike0 \\nosupersub \\fs24 \\cf0 \\highlight0 ");
}

TEST(RtfWriter, SetParagraphFormatSpellsTheWholeParagraphFormat) {
    // In these cases bytes 0 and 1 are unsigned (0xFF gives \sb5100, 0x06 gives \sa120). Bytes 2,
    // 3 and 4 are signed: 0x14 gives \li720, 0xF6 (-10) gives \fi-360, and 0x80 (-128) gives
    // \ri-4608. The low bits of byte 5 pick the alignment (0 \ql, 1 \qc, 2 \qr, 3 \qj), and its
    // high bits set \pagebb, \keep and \keepn. Byte 6 is the style, written only when nonzero.
    const struct {
        const char* label;
        richdoc::ParagraphFormat format;
        const char* expected;
    } cases[] = {
        {"all zero", {}, "\\pard \\ql \\fi0 \\li0 \\ri0 \\sb0 \\sa0 "},
        {"exact line spacing", {0, 0, 0, 0, 0, 0, 0, 0xC6, 0, 0, 0, 0},
         "\\pard \\ql \\fi0 \\li0 \\ri0 \\sb0 \\sa0 \\sl-120 \\slmult0 "},
        {"at least line spacing", {0, 0, 0, 0, 0, 0, 0, 0x92, 0, 0, 0, 0},
         "\\pard \\ql \\fi0 \\li0 \\ri0 \\sb0 \\sa0 \\sl360 \\slmult0 "},
        {"multiple line spacing", {0, 0, 0, 0, 0, 0, 0, 0x43, 0, 0, 0, 0},
         "\\pard \\ql \\fi0 \\li0 \\ri0 \\sb0 \\sa0 \\sl360 \\slmult1 "},
        {"outline level 0", {0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0},
         "\\pard \\ql \\fi0 \\li0 \\ri0 \\sb0 \\sa0 \\outlinelevel0 "},
        {"outline level from low bits", {0, 0, 0, 0, 0, 0, 0, 0, 0xF3, 0, 0, 0},
         "\\pard \\ql \\fi0 \\li0 \\ri0 \\sb0 \\sa0 \\outlinelevel2 "},
        {"indents signed, spacing unsigned", {0xFF, 0x06, 0x14, 0xF6, 0x80, 0x01, 0, 0, 0, 0, 0, 0},
         "\\pard \\qc \\fi-360 \\li720 \\ri-4608 \\sb5100 \\sa120 "},
        {"largest indent", {0, 0, 0x7F, 0, 0, 0x03, 0, 0, 0, 0, 0, 0},
         "\\pard \\qj \\fi0 \\li4572 \\ri0 \\sb0 \\sa0 "},
        {"style and flags", {0, 0, 0, 0, 0, 0xE2, 4, 0, 0, 0, 0, 0},
         "\\pard \\s4 \\qr \\fi0 \\li0 \\ri0 \\sb0 \\sa0 \\pagebb \\keep \\keepn "},
        {"longest line spacing", {0, 0, 0, 0, 0, 0, 0, 0x7F, 0, 0, 0, 0},
         "\\pard \\ql \\fi0 \\li0 \\ri0 \\sb0 \\sa0 \\sl7560 \\slmult1 "},
    };
    // Byte 7 is the line spacing (0xC6 gives \sl-120 \slmult0, 0x92 gives \sl360 \slmult0, 0x43
    // gives \sl360 \slmult1), and a zero byte writes no spacing. Byte 8 gives the outline level
    // from its low bits minus one: 0x01 gives level 0 and 0xF3 gives level 2, while 0 writes none.
    // \pard always comes first, so each paragraph starts again from defaults.
    for (const auto& c : cases)
        EXPECT_EQ(run([&](RtfWriter& w) { return w.SetParagraphFormat(c.format.data()); }), c.expected) << c.label;
}

TEST(RtfWriter, WriteColorTablePutsHighlightsWhiteThenTextColours) {
    // Entries are four bytes, with red, green and blue at offsets 1 to 3. After the empty first
    // entry that "\colortbl;" makes, the table lists entries 17 to 23, then white, then 24 to 31,
    // then 1 to 15.
    std::string expected = "{\\colortbl;";
    auto entry = [&](int r, int g, int b) {
        expected += "\\red" + std::to_string(r) + "\\green" + std::to_string(g) + "\\blue" + std::to_string(b) + ";";
    };
    const auto& t = richdoc::kDefaultColorTable;
    for (int i = 17; i <= 23; ++i) entry(t[4 * i + 1], t[4 * i + 2], t[4 * i + 3]);
    entry(255, 255, 255);
    for (int i = 24; i <= 31; ++i) entry(t[4 * i + 1], t[4 * i + 2], t[4 * i + 3]);
    for (int i = 1; i <= 15; ++i) entry(t[4 * i + 1], t[4 * i + 2], t[4 * i + 3]);
    expected += "}";

    const std::string out = run([&](RtfWriter& w) { return w.WriteColorTable(t.data(), 128); });
    EXPECT_EQ(out, expected);
    // In the default table, entry 17 is black and entry 31 is 64, 64, 64, so they open and close
    // the list.
    EXPECT_EQ(out.rfind("{\\colortbl;\\red0\\green0\\blue0;", 0), 0u);
    EXPECT_TRUE(out.ends_with("\\red64\\green64\\blue64;}"));
    // The eighth colour is white.
    std::size_t pos = 0;
    // Each find starts one past the last match, so after eight finds pos stands at the eighth
    // \red.
    for (int i = 0; i < 8; ++i) pos = out.find("\\red", pos + 1);
    EXPECT_EQ(out.substr(pos, 25), "\\red255\\green255\\blue255;");
}

TEST(RtfWriter, ColorTableEntriesZeroAndSixteenAreNotRead) {
    auto table = richdoc::kDefaultColorTable;
    const std::string before = run([&](RtfWriter& w) { return w.WriteColorTable(table.data(), 128); });
    // Bytes 0 to 3 and 64 to 67 are entries 0 and 16. Changing them, and passing 0 as the second
    // argument, leaves the output as it was.
    for (int i : {0, 1, 2, 3, 64, 65, 66, 67}) table[i] = 0x55;
    EXPECT_EQ(run([&](RtfWriter& w) { return w.WriteColorTable(table.data(), 0); }), before);
}

TEST(RtfWriter, BookmarkStartsAndEndsAtOnePoint) {
    EXPECT_EQ(run([](RtfWriter& w) { return w.AddBookmark("Chapter 1"); }),
              "{\\*\\bkmkstart Chapter 1}{\\*\\bkmkend Chapter 1}");
    // An empty name still gives both groups.
    EXPECT_EQ(run([](RtfWriter& w) { return w.AddBookmark(""); }), "{\\*\\bkmkstart }{\\*\\bkmkend }");
}

// A name is escaped wherever it goes into RTF: unescaped, "Ch2}" would end
// the bookmark's group and every reader would lose the text after it.
TEST(RtfWriter, BookmarkNamesAreEscaped) {
    const struct {
        const char* name;
        const char* written;
    } cases[] = {
        {"Ch2", "Ch2"},  // control
        {"Ch2}", "Ch2\\}"},
        {"{a\\b}", "\\{a\\\\b\\}"},
        {"caf\xE9\tx", "caf\\'e9\\'09x"},
    };
    for (const auto& c : cases) {
        // A tab in a name becomes \'09, not the \tab that PutChar writes.
        const std::string written = c.written;
        EXPECT_EQ(run([&](RtfWriter& w) { return w.AddBookmark(c.name); }),
                  "{\\*\\bkmkstart " + written + "}{\\*\\bkmkend " + written + "}")
            << c.name;
    }
    // The limit counts the name's own bytes, not their escapes.
    const std::string braces(255, '}');
    // Each of the 255 '}' bytes is written as two bytes in each of the two groups, 4 * 255 bytes
    // beyond the empty-name form, and the name is still accepted.
    EXPECT_EQ(run([&](RtfWriter& w) { return w.AddBookmark(braces.c_str()); }).size(),
              std::string("{\\*\\bkmkstart }{\\*\\bkmkend }").size() + 4 * 255);
}

// Kept RTF text goes out only when it is one whole group: a brace too many
// or too few would unbalance the whole document.
TEST(RtfWriter, KeptRtfTextIsWrittenOnlyWhenItIsOneWholeGroup) {
    // Escaped braces and backslashes do not count toward the balance. \binN makes the N bytes
    // after its delimiter count as data, so "\bin3 }{}" passes over "}{}", while \bin9 runs past
    // the end and the text is refused. Text after the closing brace, a second group, a missing
    // opening brace or empty text are all refused.
    const struct {
        const char* text;
        bool written;
    } cases[] = {
        {"{\\info{\\title T}}", true},  // control
        {"{\\info{\\title T}}}}}", false},
        {"{\\info{\\title T}", false},
        {"{\\info}{\\b}", false},
        {"{\\info} text", false},
        {"\\info{\\title T}", false},
        {"", false},
        {"{\\info{\\title A \\} B \\{ C \\\\}}", true},
        {"{\\info{\\title A \\}}", false},
        {"{\\pict\\bin3 }{}}", true},
        {"{\\pict\\bin3 }{}", false},
        {"{\\pict\\bin9 }}", false},
    };
    for (const auto& c : cases) {
        // Refused text is dropped while the call still returns true, because run() expects
        // success, so only balanced text reaches the stream.
        const std::string expected = c.written ? c.text : "";
        EXPECT_EQ(run([&](RtfWriter& w) { return w.SetDocumentInfo(c.text); }), expected) << c.text;
        EXPECT_EQ(run([&](RtfWriter& w) { return w.SetStyleSheet(c.text); }), expected) << c.text;
        EXPECT_EQ(run([&](RtfWriter& w) {
                      // AddPicture gets a null id here, and the length from strlen.
                      return w.AddPicture(nullptr, c.text, static_cast<std::uint32_t>(std::strlen(c.text)));
                  }),
                  expected)
            << c.text;
    }
}

TEST(RtfWriter, BookmarkNameOver255BytesIsRefused) {
    const std::string fits(255, 'b');
    EXPECT_EQ(run([&](RtfWriter& w) { return w.AddBookmark(fits.c_str()); }),
              "{\\*\\bkmkstart " + fits + "}{\\*\\bkmkend " + fits + "}");

    const std::string tooLong(256, 'b');
    VectorOutputStream out;
    RtfWriter writer(&out, true);
    // 256 bytes is one over the limit: the call returns false and writes nothing, not even the
    // opening of the group.
    EXPECT_FALSE(writer.AddBookmark(tooLong.c_str()));
    EXPECT_TRUE(out.bytes.empty());
}

TEST(RtfWriter, DocumentComesOutInExporterOrder) {
    const richdoc::RunFormat firstRun = {0x00, 0x18, 0x00, 0x01};
    // Size 0x14 gives \fs20, flags 0x12 give \i and \super, and colour byte 0x12 gives \cf18 and
    // \highlight1.
    const richdoc::RunFormat secondRun = {0x00, 0x14, 0x12, 0x12};
    const richdoc::ParagraphFormat firstParagraph = {};
    const richdoc::ParagraphFormat secondParagraph = {0x00, 0x06, 0x14, 0xF6, 0x00, 0x01, 0x00, 0x43, 0x02, 0, 0, 0};
    // The colour table appears where it is called, after the first paragraph format, and each
    // BeginRun opens with \f0 because a font was added first.
    const std::string out = run([&](RtfWriter& w) {
        return w.BeginDocument() && w.BeginFontTable() && w.AddFont("Arial") && w.EndFontTable() &&
               w.WriteNewline(0) && w.SetParagraphFormat(firstParagraph.data()) &&
               w.WriteColorTable(richdoc::kDefaultColorTable.data(), 128) && w.BeginRun(firstRun.data(), 6) &&
               w.Write("Hi {x}", 6) && w.WriteNewline(0) && w.EndParagraph() &&
               w.SetParagraphFormat(secondParagraph.data()) && w.BeginRun(secondRun.data(), 3) &&
               w.Write("a\x93" "b", 3) && w.EndDocument();
    });
    const std::string colorTable = run([](RtfWriter& w) {
        return w.WriteColorTable(richdoc::kDefaultColorTable.data(), 128);
    });
    EXPECT_EQ(out,
              "{\\rtf1\\ansi \\ansicpg1252 {\\fonttbl {\\f0 \\fcharset0 Arial;}}\n"
              "\\pard \\ql \\fi0 \\li0 \\ri0 \\sb0 \\sa0 " +
                  colorTable +
                  "\\f0 \\b \\ul0 \\i0 \\strike0 \\nosupersub \\fs24 \\cf0 \\highlight0 Hi \\{x\\}\n"
                  "\\par \\pard \\qc \\fi-360 \\li720 \\ri0 \\sb0 \\sa120 \\outlinelevel1 \\sl360 \\slmult1 "
                  "\\f0 \\b0 \\ul0 \\i \\strike0 \\super \\fs20 \\cf18 \\highlight1 a\\ldblquote b }");
}

// Every operation that writes, run on a stream that fails after each
// possible number of bytes, returns false and keeps exactly the bytes the
// stream accepted.
TEST(RtfWriter, StreamFailureGivesFalseAndKeepsWrittenBytes) {
    // Set so that the run writes every part: font 2, a colour, a highlight, flags and a script
    // bit.
    const richdoc::RunFormat format = {0x02, 0x18, 0x9F, 0x15};
    const richdoc::ParagraphFormat paragraph = {1, 2, 3, 0xFE, 5, 0xE3, 6, 0xC6, 0x02, 0, 0, 0};
    // Escapes of every kind in one text: braces, a backslash, a tab, a word for 0x93 and a hex
    // escape for 0xE9.
    const std::string text = "a{b}\\c\td\x93\xE9zz";
    const std::string tooLong(256, 'n');
    const struct {
        const char* label;
        Operation operation;
    } cases[] = {
        {"prolog", [](RtfWriter& w) { return w.BeginDocument(); }},
        {"close", [](RtfWriter& w) { return w.EndDocument(); }},
        {"escaped write", [&](RtfWriter& w) { return w.Write(text.data(), static_cast<std::uint32_t>(text.size())); }},
        {"escaped put char", [](RtfWriter& w) { return w.PutChar(0x93); }},
        {"run format", [&](RtfWriter& w) { return w.AddFont("F") && w.BeginRun(format.data(), 0); }},
        {"plain run format", [](RtfWriter& w) {
             const richdoc::RunFormat plain = {0, 0x18, 0, 0};
             return w.BeginRun(plain.data(), 0);
         }},
        {"paragraph format", [&](RtfWriter& w) { return w.SetParagraphFormat(paragraph.data()); }},
        {"bookmark", [](RtfWriter& w) { return w.AddBookmark("mark"); }},
        {"font entry", [](RtfWriter& w) { return w.AddFont("Times"); }},
        {"font and size", [](RtfWriter& w) { return w.SetFontAndSize(1, 22); }},
        {"raw bytes", [](RtfWriter& w) { return w.WriteRawBytes("{\\pict}", 7); }},
        {"newline", [](RtfWriter& w) { return w.WriteNewline(0); }},
    };
    for (const auto& c : cases) {
        const std::string full = run(c.operation);
        // An empty output would leave the loop below nothing to check.
        ASSERT_FALSE(full.empty()) << c.label;
        for (std::size_t n = 0; n < full.size(); ++n) {
            // The stream takes the first n bytes and then fails, and n runs through every point
            // short of the full output.
            test::FailingOutputStream out(n);
            RtfWriter writer(&out, true);
            EXPECT_FALSE(c.operation(writer)) << c.label << " failing after " << n;
            EXPECT_EQ(out.str(), full.substr(0, n)) << c.label << " failing after " << n;
        }
    }
}

TEST(RtfWriter, ColorTableIgnoresOnlyItsOpeningAndClosingPieces) {
    const auto& table = richdoc::kDefaultColorTable;
    // Unlike the cases above, a failure on the final closing brace alone still gives true, while a
    // failure anywhere before it gives false.
    const std::string full = run([&](RtfWriter& w) { return w.WriteColorTable(table.data(), 128); });
    for (std::size_t n = 0; n < full.size(); ++n) {
        test::FailingOutputStream out(n);
        RtfWriter writer(&out, true);
        // Only the closing brace is left out when the stream fails at the last byte.
        EXPECT_EQ(writer.WriteColorTable(table.data(), 128), n == full.size() - 1) << n;
        EXPECT_EQ(out.str(), full.substr(0, n)) << n;
    }
}

TEST(RtfWriter, FlushFailureFailsEndDocument) {
    // With a limit of 2, all of " }" is taken, yet EndDocument fails, so it needs the stream again
    // after those two bytes. With room for 3 it succeeds and writes the same two bytes.
    test::FailingOutputStream out(2);
    RtfWriter writer(&out, true);
    EXPECT_FALSE(writer.EndDocument());
    EXPECT_EQ(out.str(), " }");
    test::FailingOutputStream roomy(3);
    RtfWriter control(&roomy, true);
    EXPECT_TRUE(control.EndDocument());
    EXPECT_EQ(roomy.str(), " }");
}

}  // namespace
}  // namespace rtfqdoc
