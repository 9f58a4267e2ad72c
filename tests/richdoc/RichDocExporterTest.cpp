/*
 * Checks that RichDocExporter turns a stream of items into RTF through RtfWriter, in document
 * order. Each export reads records through a PushbackReader and writes into memory. The expected
 * text is built from the prolog and closing strings and from rtfOf, which makes the same writer
 * calls, so the tests pin down which calls happen and in what order rather than how keywords are
 * spelled. The cases cover the default colour table, text and bookmark names split across records,
 * picture markers, invalid items, and an output that fails at every byte.
 */
#include "richdoc/RichDocExporter.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ItemStreams.h"
#include "doc/RichDocFormat.h"
#include "io/MemoryStreams.h"
#include "rtf/writer/RtfWriter.h"
#include "support/FailingOutputStream.h"

namespace rtfqdoc::test {
namespace {

const std::string kProlog = "{\\rtf1\\ansi \\ansicpg1252 ";
const std::string kClose = " }";

// ok is what Read returned; rtf holds whatever was written, even when the read failed.
struct Exported {
    bool ok;
    std::string rtf;
};

// Each element becomes one record of the input.
Exported exportRecords(std::vector<Bytes> records) {
    RecordStream input(std::move(records));
    PushbackReader source(input);
    VectorOutputStream out;
    RtfWriter writer(&out, true);
    RichDocExporter exporter(&source, &writer);
    bool ok = exporter.Read();
    return {ok, out.str()};
}

Exported exportStream(const Bytes& stream) { return exportRecords({stream}); }

// What an RtfWriter writes for the given calls, to spell expected output
// without restating the writer's keyword forms.
std::string rtfOf(const std::function<void(RtfWriter&)>& calls) {
    VectorOutputStream out;
    RtfWriter writer(&out, true);
    calls(writer);
    return out.str();
}

std::string colorTableRtf(const std::uint8_t* table) {
    return rtfOf([&](RtfWriter& w) { w.WriteColorTable(table, richdoc::kColorTableSize); });
}

const std::string kDefaultColors = colorTableRtf(richdoc::kDefaultColorTable.data());

// Gives the RTF the writer produces for one run: its format, given as hex, followed by the text.
std::string runRtf(const char* formatHex, const std::string& text) {
    const Bytes format = hex(formatHex);
    return rtfOf([&](RtfWriter& w) {
        w.BeginRun(reinterpret_cast<const std::uint8_t*>(format.data()), 0);
        w.Write(text.data(), static_cast<std::uint32_t>(text.size()));
    });
}

// A paragraph item whose twelve format bytes are all zero, with the RTF it is expected to give.
// The leading newline is dropped where this paragraph follows a \par.
const Bytes kPlainParagraph = hex("05 000000000000000000000000");
const std::string kPlainParagraphRtf = "\n\\pard \\ql \\fi0 \\li0 \\ri0 \\sb0 \\sa0 ";

// With no items, only the opening and the closing are written, not even the default colour table.
TEST(RichDocExporterTest, AnEmptyTextAreaWritesTheOpeningAndClosingOnly) {
    Exported exported = exportStream("");
    EXPECT_TRUE(exported.ok);
    EXPECT_EQ(exported.rtf, "{\\rtf1\\ansi \\ansicpg1252  }");
}

TEST(RichDocExporterTest, WritesFontsParagraphsAndRunsInDocumentOrder) {
    // The font table comes before the paragraph and the default colour table sits just before the
    // first run. The braces in the run text are escaped, and byte 0x93 becomes \ldblquote.
    Bytes stream = hex("02 04 00000002 00000002 00000008 00000006") +  //
                   hex("03 0006") + Bytes("Arial\0", 6) +              //
                   kPlainParagraph +                                   //
                   hex("01 0006 00180001") + "Hi {x}" +                //
                   hex("05 00 06 14 f6 00 01 00 43 02 000000") +       //
                   hex("01 0003 00141212") + "a\x93" "b";
    Exported exported = exportStream(stream);
    EXPECT_TRUE(exported.ok);
    EXPECT_EQ(exported.rtf,
              kProlog + "{\\fonttbl {\\f0 \\fcharset0 Arial;}}" + kPlainParagraphRtf + kDefaultColors +
                  "\\f0 \\b \\ul0 \\i0 \\strike0 \\nosupersub \\fs24 \\cf0 \\highlight0 Hi \\{x\\}"
                  "\n\\par \\pard \\qc \\fi-360 \\li720 \\ri0 \\sb0 \\sa120 \\outlinelevel1 \\sl360 \\slmult1 "
                  "\\f0 \\b0 \\ul0 \\i \\strike0 \\super \\fs20 \\cf18 \\highlight1 a\\ldblquote b" +
                  kClose);
}

// A colour table item read before any run replaces the default table. If a run comes first, the
// default table is written before that run, and the item's own table is written where the item
// stands.
TEST(RichDocExporterTest, TheDefaultColourTableComesOnlyWhenARunPrecedesTheColourTableItem) {
    std::array<std::uint8_t, richdoc::kColorTableSize> own = richdoc::kDefaultColorTable;
    own[5] = 0x12;  // text colour 1 red
    Bytes ownItem = hex("40 80") + Bytes(reinterpret_cast<const char*>(own.data()), own.size());
    const Bytes run = hex("01 0001 00180000") + "a";
    const std::string runText = runRtf("00180000", "a");

    Exported tableFirst = exportStream(ownItem + kPlainParagraph + run);
    EXPECT_EQ(tableFirst.rtf, kProlog + colorTableRtf(own.data()) + kPlainParagraphRtf + runText + kClose);

    Exported runFirst = exportStream(kPlainParagraph + run + ownItem + run);
    EXPECT_EQ(runFirst.rtf, kProlog + kPlainParagraphRtf + kDefaultColors + runText +
                                colorTableRtf(own.data()) + runText + kClose);
}

TEST(RichDocExporterTest, RunTextSplitAcrossRecordsBecomesTwoRunsWithTheSameFormat) {
    Bytes stream = kPlainParagraph + hex("01 000a 00180001") + "0123456789";
    Exported whole = exportRecords({stream});
    // Cutting 6 bytes before the end leaves the run header and "0123" in the first record. The
    // exporter then starts a second run with the same format for "456789".
    Exported split = exportRecords(splitAt(stream, {stream.size() - 6}));
    EXPECT_TRUE(split.ok);
    EXPECT_EQ(whole.rtf, kProlog + kPlainParagraphRtf + kDefaultColors + runRtf("00180001", "0123456789") + kClose);
    EXPECT_EQ(split.rtf, kProlog + kPlainParagraphRtf + kDefaultColors + runRtf("00180001", "0123") +
                             runRtf("00180001", "456789") + kClose);
}

// Even with no text, the run's format keywords are written.
TEST(RichDocExporterTest, AnEmptyRunStillWritesItsFormat) {
    Exported exported = exportStream(kPlainParagraph + hex("01 0000 00180002"));
    EXPECT_TRUE(exported.ok);
    EXPECT_EQ(exported.rtf, kProlog + kPlainParagraphRtf + kDefaultColors + runRtf("00180002", "") + kClose);
}

// The two kind 2 attachments are stored as pictures 0 and 1. The marker for picture 1 writes only
// that picture, with no format keywords and without its text. The markers for pictures 5 and 256
// write nothing.
TEST(RichDocExporterTest, APictureMarkerWritesItsStoredPictureAndNothingForAMissingOne) {
    Bytes stream = hex("06 02 00000008") + "{\\pict0}" + hex("06 02 00000008") + "{\\pict1}" + kPlainParagraph +
                   hex("01 0003 01000080") + "xyz" +  // picture 1; the marker's text is not written
                   hex("01 0000 05000080") +          // picture 5 was never stored
                   hex("01 0000 00010080");           // picture 256 neither
    Exported exported = exportStream(stream);
    EXPECT_TRUE(exported.ok);
    EXPECT_EQ(exported.rtf, kProlog + kPlainParagraphRtf + kDefaultColors + "{\\pict1}" + kClose);
}

TEST(RichDocExporterTest, ABookmarkMarkerWritesOneBookmarkEvenWhenItsNameCrossesRecords) {
    Bytes stream = kPlainParagraph + hex("01 0004 00180081") + "name";
    const std::string expected =
        kProlog + kPlainParagraphRtf + kDefaultColors + "{\\*\\bkmkstart name}{\\*\\bkmkend name}" + kClose;
    EXPECT_EQ(exportRecords({stream}).rtf, expected);
    // Cut 2 bytes before the end, the name arrives as "na" and "me", yet a single start and end
    // pair is written.
    Exported split = exportRecords(splitAt(stream, {stream.size() - 2}));
    EXPECT_TRUE(split.ok);
    EXPECT_EQ(split.rtf, expected);
}

// Each invalid item must stop the read before the run of 'z' that follows it, yet the RTF still
// begins with the prolog and ends with the closing. Its valid twin lets 'z' through, so a 255-byte
// bookmark name reads while a 256-byte one fails.
TEST(RichDocExporterTest, AFailedRunStopsTheDecodeButTheRtfIsStillClosed) {
    struct Case {
        const char* name;
        Bytes invalid;
        Bytes valid;
    };
    const Case cases[] = {
        {"marker byte 0x82", hex("01 0001 00180082 61"), hex("01 0001 00180081 61")},
        {"marker byte 0xff", hex("01 0001 000000ff 61"), hex("01 0001 00000081 61")},
        {"bookmark name of 256 bytes", hex("01 0100 00180081") + Bytes(256, 'n'),
         hex("01 00ff 00180081") + Bytes(255, 'n')},
        {"undefined item code", hex("07"), hex("02")},
    };
    const Bytes after = hex("01 0001 00180000") + "z";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exported invalid = exportStream(kPlainParagraph + c.invalid + after);
        EXPECT_FALSE(invalid.ok);
        EXPECT_EQ(invalid.rtf.find('z'), std::string::npos);
        EXPECT_EQ(invalid.rtf.substr(0, kProlog.size()), kProlog);
        EXPECT_EQ(invalid.rtf.substr(invalid.rtf.size() - kClose.size()), kClose);
        Exported valid = exportStream(kPlainParagraph + c.valid + after);
        EXPECT_TRUE(valid.ok);
        EXPECT_NE(valid.rtf.find('z'), std::string::npos);
    }
}

// The paragraph after the undefined code is never reached, so nothing lies between the prolog and
// the closing.
TEST(RichDocExporterTest, AStreamStartingWithAnUndefinedCodeGivesTheOpeningAndClosingOnly) {
    Exported exported = exportStream(hex("07") + kPlainParagraph);
    EXPECT_FALSE(exported.ok);
    EXPECT_EQ(exported.rtf, kProlog + kClose);
}

// Of the kind 0 attachments before the first paragraph, only the last, {new}, is written, and kind
// 1 follows it. The kind 7 item writes nothing, and a style sheet after the first paragraph is
// dropped. The second paragraph opens with \par.
TEST(RichDocExporterTest, StyleSheetAndInformationAreWrittenAtTheFirstParagraphOnly) {
    Bytes stream = hex("06 00 00000005") + "{old}" + hex("06 00 00000005") + "{new}" + hex("06 01 00000006") +
                   "{info}" + hex("06 07 00000001") + "?" + kPlainParagraph + hex("06 00 00000007") + "{later}" +
                   kPlainParagraph;
    Exported exported = exportStream(stream);
    EXPECT_TRUE(exported.ok);
    EXPECT_EQ(exported.rtf, kProlog + "{new}{info}" + kPlainParagraphRtf + "\n\\par " + kPlainParagraphRtf.substr(1) +
                                kClose);
}

// Without a closing zero, the last name runs to the end of the block, giving "Tim".
TEST(RichDocExporterTest, AFontBlockWithoutItsLastZeroEndsTheNameAtTheBlocksEnd) {
    Exported exported = exportStream(hex("03 0009") + Bytes("Arial\0Tim", 9));
    EXPECT_TRUE(exported.ok);
    EXPECT_EQ(exported.rtf, kProlog + rtfOf([](RtfWriter& w) {
                                w.BeginFontTable();
                                w.AddFont("Arial");
                                w.AddFont("Tim");
                                w.EndFontTable();
                            }) + kClose);
}

// For every limit below the full length, the output accepts that many bytes and then fails. Read
// must report failure, and the output must hold exactly the first limit bytes of the full RTF.
TEST(RichDocExporterTest, AnOutputFailingAtAnyByteFailsTheDecodeAndKeepsWhatWasWritten) {
    Bytes stream = hex("06 00 00000004") + "{ss}" + hex("03 0006") + Bytes("Arial\0", 6) + kPlainParagraph +
                   hex("01 0003 00180001") + "abc" + hex("01 0002 00180081") + "bm" + kPlainParagraph +
                   hex("01 0001 00180000") + "z";
    const Exported full = exportStream(stream);
    ASSERT_TRUE(full.ok);
    for (std::size_t limit = 0; limit < full.rtf.size(); ++limit) {
        SCOPED_TRACE("output fails after " + std::to_string(limit) + " bytes");
        RecordStream input({stream});
        PushbackReader source(input);
        test::FailingOutputStream out(limit);
        RtfWriter writer(&out, true);
        RichDocExporter exporter(&source, &writer);
        EXPECT_FALSE(exporter.Read());
        EXPECT_EQ(out.str(), full.rtf.substr(0, limit));
    }
}

}  // namespace
}  // namespace rtfqdoc::test
