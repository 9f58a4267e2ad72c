/*
 * Checks how RichDocReader turns an item stream into hook calls. RecordingRichDocReader records
 * each hook call as a line of text and can answer false for a named hook. decode runs it over
 * records from a RecordStream or over fixed-size chunks from a MemoryInputStream. documentItems
 * holds one document using every item kind, and documentLines holds the lines it must give. The
 * tests cut that document at every position, read it in small chunks and truncate it at every
 * length. Other tests cover invalid items, huge lengths, empty records, hooks that stop the read,
 * and the base reader.
 */
#include "richdoc/RichDocReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AllocationWatch.h"
#include "ItemStreams.h"
#include "RecordingRichDocReader.h"
#include "doc/RichDocFormat.h"
#include "io/MemoryStreams.h"

namespace rtfqdoc::test {
namespace {

// ok is Read's answer, lines holds the recorded hook calls, and errorCode is the reader's code
// after the read.
struct Decoded {
    bool ok;
    std::vector<std::string> lines;
    int errorCode;
};

// failOn names the hook that the recording reader answers false to.
Decoded decode(InputStream& input, const std::string& failOn = "") {
    PushbackReader source(input);
    RecordingRichDocReader reader(&source);
    reader.failOn = failOn;
    bool ok = reader.Read();
    return {ok, reader.lines, reader.errorCode()};
}

Decoded decodeRecords(std::vector<Bytes> records, const std::string& failOn = "") {
    RecordStream input(std::move(records));
    return decode(input, failOn);
}

Decoded decodeStream(const Bytes& stream) { return decodeRecords({stream}); }

std::string defaultColorTableHex() {
    return hexBytes(richdoc::kDefaultColorTable.data(), richdoc::kDefaultColorTable.size());
}

// Builds a colour table item from code 40, a raw length byte and the first tableBytes of the
// default table. This lets the length byte and the bytes that follow be chosen separately.
Bytes colorTableItem(int lengthByte, std::size_t tableBytes) {
    Bytes item = hex("40") + static_cast<char>(lengthByte);
    item.append(reinterpret_cast<const char*>(richdoc::kDefaultColorTable.data()), tableBytes);
    return item;
}

// One document using every item kind, item by item, with neighbouring runs
// in different formats so that text pieces can be joined unambiguously.
std::vector<Bytes> documentItems() {
    // The mark and header item and the extension items yield no line. The short paragraph with
    // code 00 gives its six bytes followed by six zeros.
    return {
        hex("02"),
        hex("04 00000002 00000005 00000011 0000008c"),
        hex("03 000c") + Bytes("Arial\0Times\0", 12),
        colorTableItem(0x80, 128),
        hex("06 00 00000005") + "{\\s0}",
        hex("05 0a0b0c0d0e0f 02 43 01 000000"),
        hex("01 000a 00180001") + "0123456789",
        hex("45 02 aabb"),
        hex("01 0004 00180081") + "name",
        hex("01 0000 05000080"),
        hex("00 01 02 03 04 05 06"),
        hex("01 0003 01141202") + "xyz",
        hex("82 0001 ff"),
        hex("c3 1234 0001 ff"),
        hex("01 0000 00180000"),
    };
}

Bytes join(const std::vector<Bytes>& items) {
    Bytes stream;
    for (const Bytes& item : items) stream += item;
    return stream;
}

// Only the font names, colour table, attachment, paragraph and run items produce a line.
std::vector<std::string> documentLines() {
    return {
        "FontNames \"Arial\\x00Times\\x00\"",
        "ColorTable " + defaultColorTableHex(),
        "Attachment 0 \"{\\s0}\"",
        "Paragraph 0A 0B 0C 0D 0E 0F 02 43 01 00 00 00",
        "Text 00 18 00 01 \"0123456789\"",
        "Text 00 18 00 81 \"name\"",
        "Text 05 00 00 80 \"\"",
        "Paragraph 01 02 03 04 05 06 00 00 00 00 00 00",
        "Text 01 14 12 02 \"xyz\"",
        "Text 00 18 00 00 \"\"",
    };
}

TEST(RichDocReaderTest, DecodesEachItemKindIntoItsHooks) {
    struct Case {
        const char* name;
        Bytes stream;
        std::vector<std::string> lines;
    };
    // A short paragraph with code 00 carries six bytes, and the reader pads the other six with
    // zeros, clearing what a full paragraph set. Extensions of each form are skipped without a
    // line, even between two runs.
    const Case cases[] = {
        {"empty text area", "", {}},
        {"short paragraph", hex("00 0a0b0c0d0e0f"), {"Paragraph 0A 0B 0C 0D 0E 0F 00 00 00 00 00 00"}},
        {"full paragraph", hex("05 0102030405 06 07 08 090a0b0c"), {"Paragraph 01 02 03 04 05 06 07 08 09 0A 0B 0C"}},
        {"short paragraph clears what a full one set",
         hex("05 0102030405060708090a0b0c 00 0a0b0c0d0e0f"),
         {"Paragraph 01 02 03 04 05 06 07 08 09 0A 0B 0C", "Paragraph 0A 0B 0C 0D 0E 0F 00 00 00 00 00 00"}},
        {"bold run", hex("01 0003 00180001 414243"), {"Text 00 18 00 01 \"ABC\""}},
        {"empty run", hex("01 0000 00180000"), {"Text 00 18 00 00 \"\""}},
        {"picture marker", hex("01 0000 05000080"), {"Text 05 00 00 80 \"\""}},
        {"bookmark marker", hex("01 0004 00180081 6e616d65"), {"Text 00 18 00 81 \"name\""}},
        {"run text bytes taken as they are", hex("01 0003 00180000 00 05 ff"),
         {"Text 00 18 00 00 \"\\x00\\x05\\xFF\""}},
        {"font names", hex("03 0006") + Bytes("Arial\0", 6), {"FontNames \"Arial\\x00\""}},
        {"colour table", colorTableItem(0x80, 128), {"ColorTable " + defaultColorTableHex()}},
        {"attachment", hex("06 02 00000003 616263"), {"Attachment 2 \"abc\""}},
        {"attachment of an unknown kind", hex("06 09 00000001 61"), {"Attachment 9 \"a\""}},
        {"mark and header", hex("02 04 00000001 00000002 00000003 00000004"), {}},
        {"short extension", hex("45 02 aabb"), {}},
        {"long extension", hex("82 0001 ff"), {}},
        {"tagged extension", hex("c3 1234 0001 ff"), {}},
        {"empty extensions", hex("41 00 80 0000 ff 0000 0000"), {}},
        {"extension between two runs", hex("01 0001 00180000 61 7f 03 010101 01 0001 00180001 62"),
         {"Text 00 18 00 00 \"a\"", "Text 00 18 00 01 \"b\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded decoded = decodeStream(c.stream);
        EXPECT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.lines, c.lines);
    }
}

TEST(RichDocReaderTest, ReadsAWholeDocumentAndLeavesTheErrorCodeAtZero) {
    Decoded decoded = decodeStream(join(documentItems()));
    EXPECT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.lines, documentLines());
    EXPECT_EQ(decoded.errorCode, 0);
}

// A cut may split run text into pieces, which joinTextPieces merges before the comparison.
TEST(RichDocReaderTest, CuttingTheStreamIntoTwoRecordsAnywhereChangesNothing) {
    const Bytes stream = join(documentItems());
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        Decoded decoded = decodeRecords(splitAt(stream, {cut}));
        ASSERT_TRUE(decoded.ok);
        ASSERT_EQ(joinTextPieces(decoded.lines), documentLines());
    }
}

// Chunks of 1 to 13 bytes split items in many places at once, headers included.
TEST(RichDocReaderTest, RecordsOfAFewBytesEachChangeNothing) {
    const Bytes stream = join(documentItems());
    for (std::size_t size = 1; size <= 13; ++size) {
        SCOPED_TRACE("records of " + std::to_string(size) + " bytes");
        MemoryInputStream input(stream, size);
        Decoded decoded = decode(input);
        ASSERT_TRUE(decoded.ok);
        ASSERT_EQ(joinTextPieces(decoded.lines), documentLines());
    }
}

TEST(RichDocReaderTest, RunTextCrossingARecordArrivesAsOnePiecePerRecord) {
    Bytes stream = hex("01 000a 00180001") + "0123456789" + hex("01 0001 00180000") + "z";
    // The cut at 7 + 4 falls after the run's seven header bytes and four text bytes. The text
    // therefore arrives as "0123" and then "456789", both with the same format.
    Decoded decoded = decodeRecords(splitAt(stream, {7 + 4}));
    EXPECT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.lines, (std::vector<std::string>{"Text 00 18 00 01 \"0123\"", "Text 00 18 00 01 \"456789\"",
                                                      "Text 00 18 00 00 \"z\""}));
}

TEST(RichDocReaderTest, MarkerTextCrossingRecordsArrivesInOnePiece) {
    Bytes stream = hex("01 0004 00180081") + "name" + hex("01 0003 00000080") + "abc";
    // The cut at 9 falls inside "name" and the cut at 13 falls inside the second run's header, yet
    // each marker's text still comes as a single line.
    Decoded decoded = decodeRecords(splitAt(stream, {9, 13, 21}));
    EXPECT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.lines, (std::vector<std::string>{"Text 00 18 00 81 \"name\"", "Text 00 00 00 80 \"abc\""}));
}

// Truncating at every length: only lengths that end on an item boundary, including 0, may read
// successfully. This holds whether the stream is one record or cut in half.
TEST(RichDocReaderTest, EndingAnywhereButAtAnItemBoundaryFails) {
    const std::vector<Bytes> items = documentItems();
    const Bytes stream = join(items);
    std::vector<bool> boundary(stream.size() + 1, false);
    std::size_t offset = 0;
    boundary[0] = true;
    for (const Bytes& item : items) boundary[offset += item.size()] = true;
    for (std::size_t length = 0; length <= stream.size(); ++length) {
        SCOPED_TRACE("stream cut after " + std::to_string(length) + " bytes");
        EXPECT_EQ(decodeStream(stream.substr(0, length)).ok, boundary[length]);
        EXPECT_EQ(decodeRecords(splitAt(stream.substr(0, length), {length / 2})).ok, boundary[length]);
    }
}

TEST(RichDocReaderTest, AnInvalidItemFailsAtOnceWhileItsValidTwinReads) {
    struct Case {
        const char* name;
        Bytes invalid;
        Bytes valid;
    };
    // Each invalid item makes Read fail right after the preceding paragraph line, with errorCode
    // still 0, while its valid twin lets the following run be read. The colour table must be
    // exactly 128 bytes, and font names and attachments must not be empty.
    const Case cases[] = {
        {"undefined code", hex("07"), hex("02")},
        {"last undefined code", hex("3f 00"), hex("41 00")},
        {"font names of length 0", hex("03 0000"), hex("03 0001 00")},
        {"attachment of length 0", hex("06 00 00000000"), hex("06 00 00000001 61")},
        {"colour table length 127", colorTableItem(0x7f, 127), colorTableItem(0x80, 128)},
        {"colour table length 129", colorTableItem(0x81, 129), colorTableItem(0x80, 128)},
    };
    const Bytes before = hex("05 000000000000000000000000");
    const Bytes after = hex("01 0001 00180000 61");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded invalid = decodeStream(before + c.invalid + after);
        EXPECT_FALSE(invalid.ok);
        EXPECT_EQ(invalid.lines, std::vector<std::string>{"Paragraph 00 00 00 00 00 00 00 00 00 00 00 00"});
        EXPECT_EQ(invalid.errorCode, 0);
        Decoded valid = decodeStream(before + c.valid + after);
        EXPECT_TRUE(valid.ok);
        EXPECT_EQ(valid.lines.back(), "Text 00 18 00 00 \"a\"");
    }
}

TEST(RichDocReaderTest, HugeLengthsOverAShortStreamFailWithoutAllocatingTheirLength) {
    struct Case {
        const char* name;
        Bytes stream;
    };
    const Case cases[] = {
        {"attachment of 4 GB", hex("06 02 ffffffff") + Bytes(10, 'x')},
        {"attachment of 2 GB", hex("06 02 7fffffff") + Bytes(10, 'x')},
        {"font names of 64 KB", hex("03 ffff") + Bytes(10, 'x')},
        {"run of 64 KB", hex("01 ffff 00180000") + Bytes(10, 'x')},
        {"bookmark of 64 KB", hex("01 ffff 00180081") + Bytes(10, 'x')},
        {"long extension of 64 KB", hex("80 ffff") + Bytes(10, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetLargestAllocation();
        // The first 8 bytes and the rest form two records. The data ends far short of the stated
        // length, so the read fails, and no allocation reaches 1 MiB.
        EXPECT_FALSE(decodeRecords({c.stream.substr(0, 8), c.stream.substr(8)}).ok);
        EXPECT_LT(largestAllocation(), 1u << 20);
    }
    // Control: an attachment whose length matches its bytes is read whole.
    Decoded valid = decodeRecords({hex("06 02 0000000a") + "xx", Bytes(8, 'x')});
    EXPECT_TRUE(valid.ok);
    EXPECT_EQ(valid.lines, std::vector<std::string>{"Attachment 2 \"xxxxxxxxxx\""});
}

// An empty record ends the stream. At an item boundary the read succeeds and the undefined code 07
// after it is never seen. As the first record it ends the read with no lines. Inside an item it
// makes the read fail.
TEST(RichDocReaderTest, ARecordOfLengthZeroEndsTheStream) {
    const Bytes paragraph = hex("05 000000000000000000000000");
    Decoded atBoundary = decodeRecords({paragraph, "", hex("07")});
    EXPECT_TRUE(atBoundary.ok);
    EXPECT_EQ(atBoundary.lines, std::vector<std::string>{"Paragraph 00 00 00 00 00 00 00 00 00 00 00 00"});

    Decoded first = decodeRecords({"", paragraph});
    EXPECT_TRUE(first.ok);
    EXPECT_TRUE(first.lines.empty());

    Decoded insideItem = decodeRecords({paragraph.substr(0, 5), "", paragraph.substr(5)});
    EXPECT_FALSE(insideItem.ok);
    EXPECT_TRUE(insideItem.lines.empty());
}

// failOn makes the named hook answer false. The read stops right after that hook's line and fails,
// and errorCode stays 0.
TEST(RichDocReaderTest, AHookAnsweringFalseStopsTheRead) {
    const Bytes stream = hex("05 000000000000000000000000 01 0001 00180000 61 05 000000000000000000000000");
    Decoded whole = decodeStream(stream);
    EXPECT_TRUE(whole.ok);
    EXPECT_EQ(whole.lines.size(), 3u);

    Decoded stoppedAtParagraph = decodeRecords({stream}, "Paragraph");
    EXPECT_FALSE(stoppedAtParagraph.ok);
    EXPECT_EQ(stoppedAtParagraph.lines.size(), 1u);

    Decoded stoppedAtText = decodeRecords({stream}, "Text");
    EXPECT_FALSE(stoppedAtText.ok);
    EXPECT_EQ(stoppedAtText.lines.size(), 2u);
    EXPECT_EQ(stoppedAtText.errorCode, 0);
}

// The plain RichDocReader, whose text hook ignores the text, still reads the whole document in
// 5-byte chunks.
TEST(RichDocReaderTest, TheBaseTextHookIgnoresTextAndReadsToTheEnd) {
    const Bytes stream = join(documentItems());
    MemoryInputStream input(stream, 5);
    PushbackReader source(input);
    RichDocReader reader(&source);
    EXPECT_TRUE(reader.Read());
}

}  // namespace
}  // namespace rtfqdoc::test
