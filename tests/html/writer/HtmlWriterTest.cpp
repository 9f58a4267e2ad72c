/*
 * Checks the HTML that HtmlWriter produces for run and paragraph formats, text, names, colours,
 * pictures and empty paragraphs. It also checks that calls with no visible effect write nothing.
 * Most tests run a chain of writer calls on a fresh writer over a memory stream and compare the
 * whole output. The last two feed a packed item stream through RichDocExporter, so the writer is
 * driven as a real export drives it, including a read that fails.
 */
#include "html/writer/HtmlWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "doc/RichDocFormat.h"
#include "io/MemoryStreams.h"
#include "richdoc/ItemStreams.h"
#include "richdoc/RichDocExporter.h"
#include "support/FailingOutputStream.h"

namespace rtfqdoc::test {
namespace {

using Operation = std::function<bool(HtmlWriter&)>;

// Fails the test if any call in the chain returns false, yet still returns whatever the chain
// wrote.
std::string run(const Operation& operation) {
    VectorOutputStream out;
    HtmlWriter writer(&out);
    EXPECT_TRUE(operation(writer));
    return out.str();
}

const std::uint8_t* bytesOf(const Bytes& bytes) { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }

// The opening tag BeginRun writes for a format, inside a paragraph already open.
std::string runTag(const char* formatHex, bool withFonts) {
    const Bytes format = hex(formatHex);
    const Bytes zeros(12, '\0');
    VectorOutputStream out;
    HtmlWriter writer(&out);
    if (withFonts) {
        // Fonts are numbered in the order added, so Arial is 0 and Times New Roman 1.
        writer.BeginFontTable();
        writer.AddFont("Arial");
        writer.AddFont("Times New Roman");
    }
    // Opening a paragraph first keeps its p tag out of the measured output; start marks where the
    // run's own markup begins.
    writer.SetParagraphFormat(bytesOf(zeros));
    const std::size_t start = out.bytes.size();
    EXPECT_TRUE(writer.BeginRun(bytesOf(format), 0));
    return out.str().substr(start);
}

TEST(HtmlWriter, RunFormatsBecomeSpansAndElements) {
    // The size byte counts half-points: 0x18 is 24, so 12pt, and 0x15 is 21, so 10.5pt. Flags come
    // out as nested elements in the order b, i, u, s, and with both sub and super set only sup is
    // written.
    const struct {
        const char* format;
        bool withFonts;
        const char* expected;
    } cases[] = {
        {"00 18 00 00", false, "<span style=\"white-space:pre-wrap;font-size:12pt\">"},
        {"00 18 00 00", true, "<span style=\"white-space:pre-wrap;font-family:'Arial';font-size:12pt\">"},
        {"01 15 00 00", true, "<span style=\"white-space:pre-wrap;font-family:'Times New Roman';font-size:10.5pt\">"},
        // A font past the table is left to the page's own.
        {"02 18 00 00", true, "<span style=\"white-space:pre-wrap;font-size:12pt\">"},
        // A zero size would hide the text.
        {"00 00 00 00", false, "<span style=\"white-space:pre-wrap\">"},
        {"00 18 00 0F", false, "<span style=\"white-space:pre-wrap;font-size:12pt\"><b><i><u><s>"},
        {"00 18 00 10", false, "<span style=\"white-space:pre-wrap;font-size:12pt\"><sup>"},
        {"00 18 00 20", false, "<span style=\"white-space:pre-wrap;font-size:12pt\"><sub>"},
        {"00 18 00 30", false, "<span style=\"white-space:pre-wrap;font-size:12pt\"><sup>"},
        // Text colour 3 and highlight 1 (black: the default table's entry 17).
        {"00 18 13 00", false, "<span style=\"white-space:pre-wrap;font-size:12pt;color:#008000;background-color:#000000\">"},
        {"00 18 F1 00", false, "<span style=\"white-space:pre-wrap;font-size:12pt;color:#808000;background-color:#c1c3c1\">"},
    };
    for (const auto& c : cases) EXPECT_EQ(runTag(c.format, c.withFonts), c.expected) << c.format;
}

TEST(HtmlWriter, RunsCloseTheirElementsInReverseOrder) {
    // 0x11 is bold plus superscript; the second BeginRun closes sup before b, then the span,
    // before opening its own span.
    const Bytes bold = hex("00 18 00 11"), plain = hex("00 18 00 00");
    EXPECT_EQ(run([&](HtmlWriter& w) {
                  // BeginRun outside a paragraph opens one with the zero format's style, and
                  // EndDocument closes the open span, paragraph and div.
                  return w.BeginDocument() && w.BeginRun(bytesOf(bold), 2) && w.Write("ab", 2) &&
                         w.BeginRun(bytesOf(plain), 1) && w.Write("c", 1) && w.EndDocument();
              }),
              "<div class=\"rtfqdoc-document\"><p style=\"margin:0pt 0pt 0pt 0pt;text-indent:0pt;text-align:left\">"
              "<span style=\"white-space:pre-wrap;font-size:12pt\"><b><sup>ab</sup></b></span>"
              "<span style=\"white-space:pre-wrap;font-size:12pt\">c</span></p></div>\n");
}

// The opening tag SetParagraphFormat writes for a format.
std::string paragraphTag(const char* formatHex) {
    // The paragraph is never closed, so the output ends at the opening tag.
    const Bytes format = hex(formatHex);
    return run([&](HtmlWriter& w) { return w.SetParagraphFormat(bytesOf(format)); });
}

TEST(HtmlWriter, ParagraphFormatsBecomeParagraphStyles) {
    const std::string plain = "\">";
    const struct {
        const char* format;
        std::string expected;
    } cases[] = {
        {"00 00 00 00 00 00 00 00 00 00 00 00",
         "<p style=\"margin:0pt 0pt 0pt 0pt;text-indent:0pt;text-align:left" + plain},
        // Spacing in points, indents in 1.8-point units, first line negative.
        {"06 0C 14 F6 05 01 00 00 00 00 00 00",
         "<p style=\"margin:6pt 9pt 12pt 36pt;text-indent:-18pt;text-align:center" + plain},
        {"00 00 01 00 FF 02 00 00 00 00 00 00",
         "<p style=\"margin:0pt -1.8pt 0pt 1.8pt;text-indent:0pt;text-align:right" + plain},
        {"00 00 00 00 00 03 00 00 00 00 00 00",
         "<p style=\"margin:0pt 0pt 0pt 0pt;text-indent:0pt;text-align:justify" + plain},
        // Line spacing: 3 half-lines, at least 12 points, exactly 6 points.
        {"00 00 00 00 00 00 00 43 00 00 00 00",
         "<p style=\"margin:0pt 0pt 0pt 0pt;text-indent:0pt;text-align:left;line-height:1.5" + plain},
        {"00 00 00 00 00 00 00 8C 00 00 00 00",
         "<p style=\"margin:0pt 0pt 0pt 0pt;text-indent:0pt;text-align:left;line-height:12pt" + plain},
        {"00 00 00 00 00 00 00 C6 00 00 00 00",
         "<p style=\"margin:0pt 0pt 0pt 0pt;text-indent:0pt;text-align:left;line-height:6pt" + plain},
        {"00 00 00 00 00 E0 00 00 00 00 00 00",
         "<p style=\"margin:0pt 0pt 0pt 0pt;text-indent:0pt;text-align:left;break-before:page;"
         "break-inside:avoid;break-after:avoid" + plain},
        // Outline level 1 is stored as 2.
        {"00 00 00 00 00 00 00 00 02 00 00 00",
         "<p style=\"margin:0pt 0pt 0pt 0pt;text-indent:0pt;text-align:left\" "
         "role=\"heading\" aria-level=\"2\">"},
    };
    for (const auto& c : cases) EXPECT_EQ(paragraphTag(c.format), c.expected) << c.format;
}

TEST(HtmlWriter, TextIsEscapedAndTurnedIntoUtf8) {
    // Each text goes through Write in one call and through PutChar one byte per fresh writer, and
    // both must match; outside a run no paragraph is opened and tab, CR and LF pass through. Bytes
    // are read as code page 1252, so 0xE9 becomes e acute, 0x80 the euro sign and 0x93, 0x94 curly
    // quotes. Undefined 0x81 and the other control bytes become U+FFFD.
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {"plain text", "plain text"},
        {"<script>alert('x & y')</script>", "&lt;script&gt;alert(&#39;x &amp; y&#39;)&lt;/script&gt;"},
        {"\"quoted\"", "&quot;quoted&quot;"},
        {"caf\xE9 \x80 \x93hi\x94 \xA0", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Chi\xE2\x80\x9D \xC2\xA0"},
        // Bytes code page 1252 leaves undefined, and control characters.
        {std::string("\x81\x01\x7F\0", 4), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a\tb\r\nc", "a\tb\r\nc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run([&](HtmlWriter& w) { return w.Write(c.text.data(), static_cast<std::uint32_t>(c.text.size())); }),
                  c.expected)
            << c.text;
        std::string byByte;
        for (char ch : c.text) byByte += run([ch](HtmlWriter& w) { return w.PutChar(static_cast<unsigned char>(ch)); });
        EXPECT_EQ(byByte, c.expected) << c.text;
    }
}

TEST(HtmlWriter, LineEndsInARunAreLineBreaks) {
    const Bytes format = hex("00 00 00 00");
    // Inside a run \n, \r\n and \r each give one <br>, and escaping still applies next to them.
    const std::string text = "a\nb\r\nc\rd<\n";
    EXPECT_EQ(run([&](HtmlWriter& w) {
                  return w.BeginRun(bytesOf(format), 0) && w.Write(text.data(), static_cast<std::uint32_t>(text.size()));
              }),
              "<p style=\"margin:0pt 0pt 0pt 0pt;text-indent:0pt;text-align:left\"><span style=\"white-space:pre-wrap\">"
              "a<br>b<br>c<br>d&lt;<br>");
}

TEST(HtmlWriter, NamesCannotLeaveTheirAttribute) {
    const Bytes format = hex("00 18 00 00");
    const std::string html = run([&](HtmlWriter& w) {
        // Font names go into the CSS as a quoted string, with quotes, angle brackets, equals,
        // brackets, semicolons, braces and backslashes as hex escapes closed by a space. Bookmark
        // names are HTML escaped in data-name. Adding the bookmark closes the open span first.
        return w.BeginFontTable() && w.AddFont("x'\"><img src=x onerror=alert(1)>;}\\") &&
               w.BeginRun(bytesOf(format), 0) && w.AddBookmark("\"><b>x</b>");
    });
    EXPECT_EQ(html,
              "<p style=\"margin:0pt 0pt 0pt 0pt;text-indent:0pt;text-align:left\">"
              "<span style=\"white-space:pre-wrap;font-family:'x\\27 \\22 \\3e \\3c img src\\3d x onerror\\3d alert\\28 1\\29 \\3e \\3b "
              "\\7d \\5c ';font-size:12pt\"></span>"
              "<a class=\"rtfqdoc-bookmark\" data-name=\"&quot;&gt;&lt;b&gt;x&lt;/b&gt;\"></a>");
}

TEST(HtmlWriter, ColourTableGivesTheRunColours) {
    // Entries are four bytes with red, green and blue in bytes 1 to 3. Text colours index the
    // table directly and highlight n uses entry 16 plus n, so byte 0x42 picks colour 2 and entry
    // 20.
    Bytes table(reinterpret_cast<const char*>(richdoc::kDefaultColorTable.data()), richdoc::kColorTableSize);
    table[4 * 2 + 1] = '\x12';  // text colour 2
    table[4 * 2 + 2] = '\x34';
    table[4 * 2 + 3] = '\x56';
    table[4 * 20 + 1] = '\xAB';  // highlight 4
    const Bytes format = hex("00 18 42 00");
    const std::string html = run([&](HtmlWriter& w) {
        return w.WriteColorTable(bytesOf(table), richdoc::kColorTableSize) && w.BeginRun(bytesOf(format), 0);
    });
    EXPECT_NE(html.find("color:#123456;background-color:#abff00\""), std::string::npos) << html;
    // A table shorter than 32 entries is refused; the default table stays.
    VectorOutputStream out;
    HtmlWriter writer(&out);
    // 64 bytes hold only 16 entries.
    EXPECT_FALSE(writer.WriteColorTable(bytesOf(table), 64));
    EXPECT_TRUE(writer.BeginRun(bytesOf(format), 0));
    EXPECT_NE(out.str().find("color:#804000;background-color:#00ff00\""), std::string::npos) << out.str();
}

TEST(HtmlWriter, EmptyParagraphsKeepTheirLine) {
    const Bytes zeros(12, '\0');
    const std::string p = "<p style=\"margin:0pt 0pt 0pt 0pt;text-indent:0pt;text-align:left\">";
    // EndParagraph opens a paragraph when none is open, and each empty paragraph gets a <br> so it
    // keeps its line; EndDocument closes the div even without BeginDocument.
    EXPECT_EQ(run([&](HtmlWriter& w) {
                  return w.SetParagraphFormat(bytesOf(zeros)) && w.EndParagraph() && w.EndParagraph() &&
                         w.SetParagraphFormat(bytesOf(zeros)) && w.EndDocument();
              }),
              p + "<br></p>" + p + "<br></p>" + p + "<br></p></div>\n");
}

TEST(HtmlWriter, LogicalOperationsAndKeptTextsWriteNothing) {
    // Formatting setters, kept texts and the packed-stream header and font-name calls all succeed
    // without writing.
    EXPECT_EQ(run([](HtmlWriter& w) {
                  return w.SetBold(true) && w.SetFontSize(40) && w.SetAlignment(1) && w.SetStyleSheet("{\\stylesheet}") &&
                         w.SetDocumentInfo("{\\info}") && w.WriteDocumentHeader(1, 2, 3, 4) && w.WriteFontNames("A", 2);
              }),
              "");
}

TEST(HtmlWriter, StreamFailureIsReported) {
    const Bytes format = hex("00 18 00 01");
    // The control below shows the same chain succeeds on a stream that does not fail, so each
    // false here comes from the stream.
    for (std::size_t capacity : {0u, 5u, 40u, 120u}) {
        FailingOutputStream out(capacity);
        HtmlWriter writer(&out);
        const bool ok = writer.BeginDocument() && writer.BeginRun(bytesOf(format), 4) && writer.Write("text", 4) &&
                        writer.EndDocument();
        EXPECT_FALSE(ok) << capacity;
    }
    VectorOutputStream control;
    HtmlWriter writer(&control);
    EXPECT_TRUE(writer.BeginDocument() && writer.BeginRun(bytesOf(format), 4) && writer.Write("text", 4) &&
                writer.EndDocument());
}

// A small PNG: the signature and the start of its header chunk are enough
// for the writer, which only looks at the signature.
const char* const kPngHex = "89504E470D0A1A0A0000000D49484452";

TEST(HtmlWriter, PicturesAreShownOrNamed) {
    // Size comes from the goals in twips divided by 20, so 1440 and 720 give 72pt and 36pt; a
    // picture without goals gets no style. PNG, JPEG and GIF become base64 data URLs, while WMF,
    // EMF and unrecognised data are named in a labelled span. AddPicture outside a paragraph opens
    // a default one.
    const struct {
        std::string group;
        const char* expected;
    } cases[] = {
        {std::string("{\\pict\\pngblip\\picw10\\pich10\\picwgoal1440\\pichgoal720 ") + kPngHex + "}",
         "<img class=\"rtfqdoc-picture\" alt=\"PNG picture\" style=\"width:72pt;height:36pt\" "
         "src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUg==\">"},
        {"{\\pict\\jpegblip FFD8FFE0}", "<img class=\"rtfqdoc-picture\" alt=\"JPEG picture\" "
                                        "src=\"data:image/jpeg;base64,/9j/4A==\">"},
        // GIF by its bytes: RTF has no keyword for it.
        {"{\\pict 474946383961}", "<img class=\"rtfqdoc-picture\" alt=\"GIF picture\" "
                                  "src=\"data:image/gif;base64,R0lGODlh\">"},
        {"{\\pict\\wmetafile8 0100}", "<span class=\"rtfqdoc-picture\" data-format=\"wmf\">[WMF picture]</span>"},
        {"{\\pict\\emfblip 0100}", "<span class=\"rtfqdoc-picture\" data-format=\"emf\">[EMF picture]</span>"},
        {"{\\pict 0100}", "<span class=\"rtfqdoc-picture\" data-format=\"unknown\">[unknown picture]</span>"},
    };
    for (const auto& c : cases) {
        const std::string html = run([&](HtmlWriter& w) {
            return w.AddPicture(nullptr, c.group.data(), static_cast<std::uint32_t>(c.group.size()));
        });
        const std::string p = "<p style=\"margin:0pt 0pt 0pt 0pt;text-indent:0pt;text-align:left\">";
        EXPECT_EQ(html, p + c.expected) << c.group;
    }
}

struct Exported {
    bool ok;
    std::string html;
};

// Reads the single record through the exporter and returns both the result and the HTML written,
// which is kept even when Read fails.
Exported exportStream(const Bytes& stream) {
    RecordStream input({stream});
    PushbackReader source(input);
    VectorOutputStream out;
    HtmlWriter writer(&out);
    RichDocExporter exporter(&source, &writer);
    const bool ok = exporter.Read();
    return {ok, out.str()};
}

TEST(HtmlWriter, TheExporterDrivesItAsItDrivesTheRtfWriter) {
    // Fonts Arial and Courier; a centred paragraph with a bold run in
    // Courier and a bookmark; an empty paragraph; a paragraph with a
    // picture marker for picture 0 (a WMF) and an italic run.
    const Bytes stream = hex("03 000E 417269616C00436F757269657200"
                             "06 00 00000008 7B5C7374796C657D"  // a style sheet, which is not shown
                             "06 02 00000017 7B5C706963745C776D65746166696C653820303130307D"
                             "05 000000000001000000000000"
                             "01 0003 01140001 48693C"
                             "01 0004 00000081 6D61726B"
                             "05 000000000000000000000000"
                             "05 000000000000000000000000"
                             "01 0000 00000080"
                             "01 0001 00180002 21");
    // The style sheet attachment is read but not shown, while the attachment with kind byte 2
    // holds picture 0, which the later 0x80 marker displays.
    const Exported exported = exportStream(stream);
    EXPECT_TRUE(exported.ok);
    const std::string p = "<p style=\"margin:0pt 0pt 0pt 0pt;text-indent:0pt;text-align:";
    // Run 01 14 00 01 is font 1, 20 half-points and bold, so Courier at 10pt, and its text Hi< is
    // escaped. The bookmark record's text becomes the anchor's name.
    EXPECT_EQ(exported.html,
              "<div class=\"rtfqdoc-document\">\n" + p +
                  "center\"><span style=\"white-space:pre-wrap;font-family:'Courier';font-size:10pt\"><b>Hi&lt;</b>"
                  "</span><a class=\"rtfqdoc-bookmark\" data-name=\"mark\"></a>\n</p>" +
                  p + "left\">\n<br></p>" + p +
                  "left\"><span class=\"rtfqdoc-picture\" data-format=\"wmf\">[WMF picture]</span>"
                  "<span style=\"white-space:pre-wrap;font-family:'Arial';font-size:12pt\"><i>!</i></span></p></div>\n");
}

TEST(HtmlWriter, AnInvalidDocumentStillClosesItsFragment) {
    // The trailing 07 makes Read fail where the control's 02 succeeds, yet the invalid stream must
    // leave the same HTML, with span, paragraph and div closed.
    const Exported invalid = exportStream(hex("05 000000000000000000000000 01 0002 00180000 6869 07"));
    EXPECT_FALSE(invalid.ok);
    const Exported control = exportStream(hex("05 000000000000000000000000 01 0002 00180000 6869 02"));
    EXPECT_TRUE(control.ok);
    EXPECT_EQ(invalid.html, control.html);
    EXPECT_TRUE(invalid.html.ends_with("hi</span></p></div>\n")) << invalid.html;
}

}  // namespace
}  // namespace rtfqdoc::test
