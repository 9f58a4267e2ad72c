/*
 * Drives RtfImporter from start to end. RTF in a MemoryInputStream, optionally cut into chunks,
 * passes through a PushbackReader into the importer, which calls a DocumentWriter. RecordingWriter
 * logs each call as one line and can be told to fail calls by name. Most tests compare that log,
 * covering forwarded properties, producer variants, font renumbering, replaced tables, the style
 * sheet and pictures, and which failures stop the import. coloursOfText instead has a
 * RichDocBuilder write a real document, reads it back with RichDocContentReader and names each
 * text's colour, so colour numbers are checked against the table in force.
 */
#include "rtf/reader/RtfImporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "io/MemoryStreams.h"
#include "richdoc/RichDocBuilder.h"
#include "support/ItemStreamDump.h"
#include "support/RecordingWriter.h"
#include "support/RichDocContent.h"

namespace rtfqdoc::test {
namespace {

// What one import produced: Read's answer, the importer's error code, and the writer's calls in
// order.
struct Import {
    bool result;
    int errorCode;
    std::string calls;  // one writer call per line
};

// failing names the writer calls that are to answer false, and chunkSize is passed straight to
// MemoryInputStream. The full Read is used here, so BeginDocument and EndDocument appear in the
// log.
Import import(const std::string& rtf, bool keepStyleSheet = false, bool keepPictures = false,
              std::set<std::string> failing = {}, std::size_t chunkSize = 0) {
    MemoryInputStream input(rtf, chunkSize);
    PushbackReader source(input);
    RecordingWriter writer;
    writer.failing = std::move(failing);
    // keepStyleSheet and keepPictures decide whether the \stylesheet and \pict groups reach the
    // writer at all, as PassesStyleSheetAndPicturesOnlyWhenAsked shows.
    RtfImporter importer(&source, &writer, keepStyleSheet, keepPictures);
    const bool result = importer.Read();
    std::string calls;
    // Each logged call is followed by a line feed, matching the layout of the expected strings.
    for (const std::string& line : writer.lines) (calls += line) += '\n';
    return {result, importer.errorCode(), calls};
}

TEST(RtfImporter, ForwardsEveryEventToTheWriter) {
    // "{\sub b}" ends with SetSuperscript 1 and no SetSubscript 0, because the restored flag is
    // all that is sent. The colour table comes after \cf1, so SetColor 1 is sent again after
    // EndColorTable, as colour 1 now names the new table's entry. The \info group reaches
    // SetDocumentInfo as raw text. At the end every character property in force goes back to its
    // default, size 24, before EndDocument.
    const Import result = import(
        "{\\rtf1\\b\\ul\\i\\strike\\super\\cf1\\highlight2\\fs20 a{\\sub b}\\par"
        "\\s1\\qc\\li10\\ri20\\fi-30\\pagebb\\keep\\keepn\\sl-240\\slmult1\\sb5\\sa6\\outlinelevel1 c\\page "
        "{\\colortbl;\\red1\\green2\\blue3;}{\\info{\\title t}}}");
    EXPECT_TRUE(result.result);
    EXPECT_EQ(result.calls,
              "BeginDocument\nSetBold 1\nSetUnderline 1\nSetItalic 1\nSetStrikeout 1\nSetSuperscript 1\n"
              "SetColor 1\nSetHighlight 2\nSetFontSize 20\nWriteString a\nSetSubscript 1\nWriteString b\n"
              "SetSuperscript 1\nEndParagraph\n"
              "SetStyle 1\nSetAlignment 1\nSetLeftIndent 10\nSetRightIndent 20\nSetFirstLineIndent -30\n"
              "SetPageBreakBefore 1\nSetKeepTogether 1\nSetKeepWithNext 1\nSetLineSpacing -240\n"
              "SetLineSpacingMultiple 1\nSetSpaceBefore 5\nSetSpaceAfter 6\nSetOutlineLevel 1\nWriteString c\n"
              "PageBreak\nBeginColorTable\nAddColor 1 2 3\nEndColorTable\nSetColor 1\nSetDocumentInfo {\\info{\\title t}}\n"
              "SetBold 0\nSetUnderline 0\nSetItalic 0\nSetStrikeout 0\nSetFontSize 24\nSetSuperscript 0\n"
              "SetColor 0\nSetHighlight 0\nEndDocument\n");
}

// What LibreOffice, Word, TextEdit and pandoc write for formats the document
// has flags for, each beside a control that reads as it always did.
TEST(RtfImporter, MapsWhatProducersWriteOntoTheDocumentsFlags) {
    const struct {
        const char* name;
        const char* rtf;
        const char* calls;  // between BeginDocument and EndDocument
    } cases[] = {
        {"ulnone", "a\\ul b\\ulnone c", "WriteString a\nSetUnderline 1\nWriteString b\nSetUnderline 0\nWriteString c\n"},
        {"control: ul0", "a\\ul b\\ul0 c", "WriteString a\nSetUnderline 1\nWriteString b\nSetUnderline 0\nWriteString c\n"},
        {"double underline", "a\\uldb b\\uldb0 c", "WriteString a\nSetUnderline 1\nWriteString b\nSetUnderline 0\nWriteString c\n"},
        {"TextEdit paragraphs", "one\\\r\ntwo\\\nthree", "WriteString one\nEndParagraph\nWriteString two\nEndParagraph\nWriteString three\n"},
        {"control: par", "one\\par two", "WriteString one\nEndParagraph\nWriteString two\n"},
        {"up and dn", "x\\up8 2\\up0 y\\dn2 2\\dn0 z",
         "WriteString x\nSetSuperscript 1\nWriteString 2\nSetSuperscript 0\nWriteString y\nSetSubscript 1\n"
         "WriteString 2\nSetSubscript 0\nWriteString z\n"},
        {"control: super and nosupersub", "x\\super 2\\nosupersub y",
         "WriteString x\nSetSuperscript 1\nWriteString 2\nSetSuperscript 0\nWriteString y\n"},
        {"double strike", "a\\striked1 b\\striked0 c", "WriteString a\nSetStrikeout 1\nWriteString b\nSetStrikeout 0\nWriteString c\n"},
        {"hidden text", "a{\\v b}c", "WriteString a\nWriteString c\n"},
        {"Unicode escapes", "caf\\u233e \\u8220\"q\\u8221\"", "WriteString caf\nWriteString \\xE9 \nWriteString \\x93q\nWriteString \\x94\n"},
        {"control: hex escapes", "caf\\'e9 \\'93q\\'94", "WriteString caf\nWriteString \\xE9 \nWriteString \\x93q\nWriteString \\x94\n"},
        {"white on navy", "{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue128;}\\cf1\\chcbpat2 a\\chcbpat0 b",
         "BeginColorTable\nAddColor 255 255 255\nAddColor 0 0 128\nEndColorTable\nSetColor 1\nSetHighlight 9\n"
         "WriteString a\nSetHighlight 0\nWriteString b\n"},
        {"control: highlight", "\\highlight9 a\\highlight0 b", "SetHighlight 9\nWriteString a\nSetHighlight 0\nWriteString b\n"},
    };
    // Every case is read at three chunk sizes, so an escape or line break split across chunks must
    // give the same calls.
    for (const auto& c : cases) {
        for (const std::size_t chunkSize : {0, 1, 3}) {
            const Import result = import(c.rtf, false, false, {}, chunkSize);
            EXPECT_TRUE(result.result) << c.name;
            EXPECT_EQ(result.calls, std::string("BeginDocument\n") + c.calls + "EndDocument\n")
                << c.name << " (chunk size " << chunkSize << ")";
        }
    }
}

// When the document group closes, its paragraph format is not sent back to the defaults, so the
// last paragraph keeps its alignment and indent, while character format is still reset. The
// restored paragraph values go out just before the next thing that needs them, such as a \par, a
// new paragraph word or a following document. In "a paragraph mark after the document"
// SetAlignment 0 therefore comes before EndParagraph.
TEST(RtfImporter, DocumentCloseLeavesTheLastParagraphItsFormat) {
    const struct {
        const char* name;
        const char* rtf;
        const char* calls;  // between BeginDocument and EndDocument
    } cases[] = {
        {"last paragraph without \\par keeps its format", "{\\rtf1\\pard\\qc\\li720\\pagebb x}",
         "SetAlignment 1\nSetLeftIndent 720\nSetPageBreakBefore 1\nWriteString x\n"},
        {"control: an inner group takes its paragraph format back", "{\\rtf1{\\qc\\li720 x}y}",
         "SetAlignment 1\nSetLeftIndent 720\nWriteString x\nSetLeftIndent 0\nSetAlignment 0\nWriteString y\n"},
        {"character format still ends with the document", "{\\rtf1\\b\\qc x}",
         "SetBold 1\nSetAlignment 1\nWriteString x\nSetBold 0\n"},
        {"trailing text joins the last paragraph", "{\\rtf1\\qc x} ",
         "SetAlignment 1\nWriteString x\nWriteString  \n"},
        {"a following document starts from the restored format", "{\\rtf1\\qc x\\par}{\\rtf1 y}",
         "SetAlignment 1\nWriteString x\nEndParagraph\nSetAlignment 0\nWriteString y\n"},
        {"a paragraph mark after the document ends it with the restored format", "{\\rtf1\\qc x}\\par y",
         "SetAlignment 1\nWriteString x\nSetAlignment 0\nEndParagraph\nWriteString y\n"},
        {"a later paragraph word comes after the restored format", "{\\rtf1\\qc\\li720 x}\\li360 y",
         "SetAlignment 1\nSetLeftIndent 720\nWriteString x\nSetLeftIndent 0\nSetAlignment 0\n"
         "SetLeftIndent 360\nWriteString y\n"},
    };
    for (const auto& c : cases) {
        const Import result = import(c.rtf);
        EXPECT_TRUE(result.result) << c.name;
        EXPECT_EQ(result.calls, std::string("BeginDocument\n") + c.calls + "EndDocument\n") << c.name;
    }
}

TEST(RtfImporter, RenumbersFontsByTheirPlaceInTheTable) {
    // Arial (\f0) is written first and Courier (\f3) second. \f3 therefore becomes SetFont 1, and
    // \f7, which has no entry, becomes 0. The first SetFont 0 is the \deff0 font, selected as the
    // table ends.
    const Import result = import("{\\rtf1\\deff0{\\fonttbl{\\f3 Courier;}{\\f0 Arial;}}\\f3 a\\f7 b\\f0 c}");
    EXPECT_TRUE(result.result);
    EXPECT_EQ(result.calls,
              "BeginDocument\nBeginFontTable\nBeginFontTable\nAddFont Arial\nAddFont Courier\nEndFontTable\n"
              "SetFont 0\nSetFont 1\nWriteString a\nSetFont 0\nWriteString b\nSetFont 0\nWriteString c\n"
              "EndDocument\n");
}

TEST(RtfImporter, ANewFontTableReplacesTheEarlierOne) {
    // The second table holds C as \f1 and D as \f2, so \f2 becomes 1 and \f1 becomes 0. B's
    // earlier number no longer counts.
    const Import result = import("{\\fonttbl{\\f0 A;}{\\f1 B;}}\\f1 w{\\fonttbl{\\f1 C;}{\\f2 D;}}\\f2 x\\f1 y");
    EXPECT_EQ(result.calls,
              "BeginDocument\nBeginFontTable\nBeginFontTable\nAddFont A\nAddFont B\nEndFontTable\nSetFont 0\n"
              "SetFont 1\nWriteString w\n"
              "BeginFontTable\nBeginFontTable\nAddFont C\nAddFont D\nEndFontTable\nSetFont 0\n"
              "SetFont 1\nWriteString x\nSetFont 0\nWriteString y\nEndDocument\n");
}

TEST(RtfImporter, SelectsTheDefaultFontWhenTheTableEnds) {
    // \deff5 selects index 3, which is C, the first entry numbered 5, after E, A and B.
    const Import result = import("\\deff5{\\fonttbl{\\f0 A;}{\\f2 B;}{\\f5 C;}{\\f5 D;}{\\f0 E;}}");
    EXPECT_EQ(result.calls,
              "BeginDocument\nBeginFontTable\nBeginFontTable\nAddFont E\nAddFont A\nAddFont B\nAddFont C\n"
              "AddFont D\nEndFontTable\nSetFont 3\nEndDocument\n");
}

TEST(RtfImporter, PassesStyleSheetAndPicturesOnlyWhenAsked) {
    // AddPicture carries the blip id and 33, the length of the raw \pict group as written,
    // followed by the group itself.
    const std::string rtf = "{\\stylesheet{\\s1 H;}}{\\pict{\\*\\blipuid 0a}\\pngblip 00}";
    EXPECT_EQ(import(rtf).calls, "BeginDocument\nEndDocument\n");
    EXPECT_EQ(import(rtf, true, false).calls, "BeginDocument\nSetStyleSheet {\\stylesheet{\\s1 H;}}\nEndDocument\n");
    EXPECT_EQ(import(rtf, false, true).calls,
              "BeginDocument\nAddPicture 0a 33 {\\pict{\\*\\blipuid 0a}\\pngblip 00}\nEndDocument\n");
}

TEST(RtfImporter, ReadsDrawingObjectsAndDropsBookmarks) {
    // Text inside a \do drawing object's text box is read as ordinary text, while a bookmark group
    // raises no call at all.
    EXPECT_EQ(import("{\\*\\do\\dobxpage{\\dptxbxtext hello}}").calls, "BeginDocument\nWriteString hello\nEndDocument\n");
    EXPECT_EQ(import("{\\*\\bkmkstart a}").calls, "BeginDocument\nEndDocument\n");
    // control: other star groups stay skipped
    EXPECT_EQ(import("{\\*\\shpinst{\\shptxt hello}}").calls, "BeginDocument\nEndDocument\n");
}

// Of the writer's calls, only BeginDocument, EndDocument, WriteString and EndParagraph are shown
// to stop the import, and SetBold's failure is ignored. A failing BeginDocument stops the import
// before any RTF is read, with code 0. EndDocument also fails with code 0. WriteString and
// EndParagraph fail with 10, and the import stops at that call. A parse failure returns its own
// code without calling EndDocument.
TEST(RtfImporter, FailsWithTheWriterOrTheParse) {
    struct Case {
        const char* name;
        std::string rtf;
        std::set<std::string> failing;
        bool result;
        int errorCode;
        const char* calls;
    } cases[] = {
        {"BeginDocument fails: nothing is read", "x", {"BeginDocument"}, false, 0, "BeginDocument\n"},
        {"EndDocument fails", "x", {"EndDocument"}, false, 0, "BeginDocument\nWriteString x\nEndDocument\n"},
        {"WriteString fails", "x\\par y", {"WriteString"}, false, 10, "BeginDocument\nWriteString x\n"},
        {"EndParagraph fails", "x\\par y", {"EndParagraph"}, false, 10, "BeginDocument\nWriteString x\nEndParagraph\n"},
        {"parse fails: EndDocument is not called", "{x", {}, false, 3, "BeginDocument\nWriteString x\n"},
        {"control: all succeed", "{x}", {}, true, 0, "BeginDocument\nWriteString x\nEndDocument\n"},
        {"other failures are not looked at", "\\b x", {"SetBold"}, true, 0, "BeginDocument\nSetBold 1\nWriteString x\nEndDocument\n"},
    };
    for (const Case& c : cases) {
        const Import result = import(c.rtf, false, false, c.failing);
        EXPECT_EQ(result.result, c.result) << c.name;
        EXPECT_EQ(result.errorCode, c.errorCode) << c.name;
        EXPECT_EQ(result.calls, c.calls) << c.name;
    }
}

// The document the builder makes of the RTF, read back: each piece of text
// with the colour the document's own colour table gives it ("a=FF0000
// b=auto"), paragraphs apart by " / ".
std::string coloursOfText(const std::string& rtf, std::vector<std::uint8_t>* items = nullptr) {
    MemoryInputStream input(rtf);
    PushbackReader source(input);
    VectorOutputStream output;
    RichDocBuilder builder(&output);
    RtfImporter importer(&source, &builder, false, false);
    // A failed import yields "refused" instead of colours.
    if (!importer.Read()) return "refused";
    // items receives the written byte stream so that two documents can be compared whole.
    if (items) *items = output.bytes;
    MemoryInputStream written(output.bytes.data(), output.bytes.size());
    PushbackReader writtenSource(written);
    RichDocContent content;
    // The document is read back from the bytes the builder wrote, so the colours come from the
    // written colour table.
    RichDocContentReader reader(&writtenSource, content);
    if (!reader.Read()) return "unreadable";
    std::string words;
    for (const RichDocContent::Paragraph& paragraph : content.paragraphs) {
        if (!words.empty()) words += " / ";
        std::string text, colour;
        for (const RichDocContent::Run& run : paragraph.runs) {
            if (run.text.empty()) continue;
            // The low four bits of the run format's byte 2 are taken as the colour number, and 0
            // prints as "auto".
            const unsigned number = run.format[2] & 0x0F;
            char rgb[8] = "auto";
            // Colour entries are four bytes each, and bytes 1 to 3 are printed as RGB. entry is
            // only read when number is non-zero.
            const std::uint8_t* entry = content.colors.data() + 4 * number;
            if (number != 0) std::snprintf(rgb, sizeof rgb, "%02X%02X%02X", entry[1], entry[2], entry[3]);
            // Neighbouring runs with the same colour merge, so in "\cf1 a\cf7 b" with a two-entry
            // table the unchanged red prints as "ab=FF0000".
            if (!text.empty() && colour != rgb) {
                words += text + "=" + colour + " ";
                text.clear();
            }
            text += run.text;
            colour = rgb;
        }
        if (!text.empty()) words += text + "=" + colour;
    }
    return words;
}

// A later colour table replaces the earlier one for what follows it (files
// pasted together each bring their own); what came before keeps its colours.
TEST(RtfImporter, EachColourNumberNamesTheTableBeforeIt) {
    const std::string redBlue = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    const std::string greenTable = "{\\colortbl;\\red0\\green255\\blue0;}";
    const struct {
        const char* name;
        std::string rtf;
        const char* colours;
    } cases[] = {
        {"control: one table", "{\\rtf1" + redBlue + "\\cf2 a\\cf1 b\\cf0 c}", "a=0000FF b=FF0000 c=auto"},
        {"control: no table", "{\\rtf1 a\\cf1 b}", "ab=auto"},
        {"control: a number beyond the table keeps the colour", "{\\rtf1" + redBlue + "\\cf1 a\\cf7 b}",
         "ab=FF0000"},
        {"control: a table without its empty first entry", "{\\rtf1{\\colortbl\\red1\\green1\\blue1;\\red0\\green255\\blue0;}\\cf1 a}",
         "a=00FF00"},
        {"the same table twice", "{\\rtf1" + redBlue + "\\cf1 a\\par" + redBlue + "\\cf2 b\\cf1 c}",
         "a=FF0000 / b=0000FF c=FF0000"},
        {"a second table", "{\\rtf1" + redBlue + "\\cf2 a\\cf1 b\\par" + greenTable + "\\cf1 c\\cf2 d}",
         "a=0000FF b=FF0000 / cd=00FF00"},
        {"documents pasted together", "{\\rtf1" + redBlue + "\\cf2 a}{\\rtf1" + greenTable + "\\cf1 b}",
         "a=0000FF b=00FF00"},
        {"a colour in force takes the new table's entry", "{\\rtf1" + redBlue + "\\cf1 a" + greenTable + "b\\cf1 c}",
         "a=FF0000 bc=00FF00"},
    };
    for (const auto& c : cases) EXPECT_EQ(coloursOfText(c.rtf), c.colours) << c.name;
}

// Read twice, a table gives the document it gives when read once: its
// colours keep their numbers instead of taking new ones.
TEST(RtfImporter, ATableReadTwiceWritesTheTableReadOnce) {
    const std::string table = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    std::vector<std::uint8_t> once, twice;
    coloursOfText("{\\rtf1" + table + "\\cf1 a\\cf2 b\\cf1 c}", &once);
    // The second reading repeats the table mid-text, and the written item stream must still match
    // the single reading byte for byte.
    coloursOfText("{\\rtf1" + table + "\\cf1 a" + table + "\\cf2 b\\cf1 c}", &twice);
    EXPECT_FALSE(once.empty());
    EXPECT_EQ(dumpItemStream(twice), dumpItemStream(once));
}

TEST(RtfImporter, HugeFontTableStaysLinear) {
    std::string rtf = "{\\fonttbl";
    // 200,000 entries alternate between only two font numbers, followed by 200,000 selections of
    // \f7. The test checks only that Read succeeds, so a slowdown with table size shows up as run
    // time.
    for (int i = 0; i < 200'000; ++i) rtf += i % 2 ? "\\f7 A;" : "\\f0 B;";
    rtf += "}";
    for (int i = 0; i < 200'000; ++i) rtf += "\\f7 ";
    MemoryInputStream input(rtf);
    PushbackReader source(input);
    DocumentWriter writer(nullptr);
    RtfImporter importer(&source, &writer, false, false);
    EXPECT_TRUE(importer.Read());
}

}  // namespace
}  // namespace rtfqdoc::test
