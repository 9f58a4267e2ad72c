#include "pdb/DocDatabase.h"

#include <gtest/gtest.h>

#include "io/FileInputStream.h"
#include "io/MemoryStreams.h"
#include "pdb/PalmDocCodec.h"
#include "support/DatabaseBytes.h"
#include "support/PdbBytes.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::bookmarkBytes;
using test::Bytes;
using test::bytesOf;
using test::docHeaderBytes;
using test::pdbBytes;
using test::PdbLayout;

const std::string kFixtures = std::string(RTFQDOC_TEST_DATA) + "/pdb/";

Bytes compressed(const std::string& text) {
    Bytes out(palmdocCompressBound(text.size()));
    out.resize(palmdocCompress(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out.data()));
    return out;
}


// The text of records 1..N, joined.
std::string text(DocDatabase& database) {
    std::string all;
    for (unsigned i = 1; i <= database.textRecordCount(); ++i)
        all.append(database.record(i).bytes().begin(), database.record(i).bytes().end());
    return all;
}

std::string textOf(PalmRecord& record) { return std::string(record.bytes().begin(), record.bytes().end()); }

// A text database file: record 0, the given text records, then trailing ones.
Bytes docFile(std::uint16_t version, std::vector<test::PdbRecordLayout> texts, std::vector<Bytes> trailing = {}) {
    PdbLayout layout;
    std::uint32_t length = 0;
    for (auto& record : texts) length += static_cast<std::uint32_t>(record.bytes.size());
    layout.records.push_back({0, 0, docHeaderBytes(version, length, static_cast<std::uint16_t>(texts.size()))});
    for (auto& record : texts) layout.records.push_back(record);
    for (auto& bytes : trailing) layout.records.push_back({0, 0, bytes});
    return pdbBytes(layout);
}

std::string fileText(const std::string& path) {
    Bytes bytes = test::readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(DocDatabaseTest, NewDatabaseIsAnEmptyTextDocument) {
    DocDatabase database("Doc", 4096);
    EXPECT_EQ(database.type, fourCharCode("TEXt"));
    EXPECT_EQ(database.creator, fourCharCode("REAd"));
    ASSERT_EQ(database.recordCount(), 1u);
    EXPECT_EQ(&database.record(0), database.header());
    EXPECT_EQ(database.header()->version, 1);
    EXPECT_EQ(database.header()->recordSize, 4096);
    EXPECT_EQ(database.putByte('a'), -1);  // no text record is current yet
    EXPECT_FALSE(database.isRichDocument());
    database.type = fourCharCode("QDOC");
    database.creator = fourCharCode("Qlon");
    EXPECT_TRUE(database.isRichDocument());
}

TEST(DocDatabaseTest, TextIsCutIntoRecordsOfTheSizeLimit) {
    DocDatabase database("Doc", 4096);
    database.newRecord(0x03, 9);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(database.putByte('a' + i % 26), 'a' + i % 26);
    EXPECT_EQ(database.recordCount(), 2u);
    EXPECT_EQ(database.record(1).size(), 4096u);
    EXPECT_EQ(database.putByte(0xFF), 0xFF);
    ASSERT_EQ(database.recordCount(), 3u);
    EXPECT_EQ(database.record(2).size(), 1u);
    EXPECT_EQ(database.record(2).attribute(), 0x03);  // inherited from the full record
    EXPECT_EQ(database.record(2).uniqueId(), 0u);
    EXPECT_EQ(database.header()->recordCount, 2);
    EXPECT_EQ(database.header()->textLength, 4097u);
    EXPECT_EQ(database.textLength(), 4097u);
    EXPECT_EQ(database.putByte(-1), -1);
    EXPECT_EQ(database.textLength(), 4097u);
}

TEST(DocDatabaseTest, UncompressedWriteHasASizeTableAndCompressedTaggedRecords) {
    DocDatabase database("Doc", 4096);
    database.header()->version = 5;
    database.newRecord(1, 0);
    for (char c : std::string("\x06ttachment attachment")) database.putByte(c);
    database.newRecord(0, 0);
    for (char c : std::string("body text")) database.putByte(c);
    Bytes file = test::writtenDatabase(database);

    DocDatabase back("", 4096);
    ASSERT_TRUE(test::readDatabase(back, file));
    EXPECT_EQ(back.record(0).size(), 16u + 2 * 2);
    EXPECT_EQ(back.header()->version, 5);
    EXPECT_EQ(back.header()->textLength, 21u + 9u);
    EXPECT_EQ(back.header()->recordSizes, (std::vector<std::uint16_t>{21, 9}));
    EXPECT_EQ(back.record(1).bytes(), compressed("\x06ttachment attachment"));
    EXPECT_EQ(textOf(back.record(2)), "body text");
    ASSERT_TRUE(back.decompressText());
    EXPECT_EQ(text(back), "\x06ttachment attachmentbody text");
    // Writing again does not compress the tagged record twice.
    EXPECT_EQ(test::writtenDatabase(database), file);
}

TEST(DocDatabaseTest, CompressTextCompressesEveryRecordOnce) {
    DocDatabase database("Doc", 4096);
    database.newRecord(0, 0);
    std::string body(5000, 'x');
    for (char c : body) database.putByte(c);
    ASSERT_TRUE(database.compressText());
    EXPECT_EQ(database.header()->version, 2);
    EXPECT_EQ(database.header()->recordSizes, (std::vector<std::uint16_t>{4096, 904}));
    EXPECT_EQ(database.record(1).bytes(), compressed(std::string(4096, 'x')));
    Bytes once = database.record(1).bytes();
    EXPECT_TRUE(database.compressText());  // already compressed: nothing changes
    EXPECT_EQ(database.record(1).bytes(), once);

    DocDatabase back("", 4096);
    ASSERT_TRUE(test::readDatabase(back, test::writtenDatabase(database)));
    ASSERT_TRUE(back.decompressText());
    EXPECT_EQ(back.header()->version, 1);
    EXPECT_EQ(text(back), body);
}

TEST(DocDatabaseTest, EmptyTextRecordCannotBeCompressed) {
    DocDatabase database("Doc", 4096);
    database.newRecord(0, 0);
    for (char c : std::string(12, 'x')) database.putByte(c);
    database.newRecord(0, 0);
    EXPECT_FALSE(database.compressText());
    EXPECT_EQ(database.header()->version, 1);
    EXPECT_EQ(textOf(database.record(1)), std::string(12, 'x'));  // nothing compressed
    // Control: without the empty record it works.
    ASSERT_TRUE(database.deleteRecord(2));
    EXPECT_TRUE(database.compressText());
}

TEST(DocDatabaseTest, WriteRefusesATaggedRecordThatCannotBeCompressed) {
    DocDatabase database("Doc", 4096);
    database.newRecord(0, 0);
    database.putByte('a');
    database.newRecord(2, 0);  // tagged and empty
    VectorOutputStream out;
    EXPECT_FALSE(database.write(out));
    EXPECT_TRUE(out.bytes.empty());
    database.putByte('b');
    EXPECT_TRUE(database.write(out));
}

TEST(DocDatabaseTest, ReadsTxt2pdbdocFilesWithoutGapOrSizeTable) {
    std::string expected = fileText(kFixtures + "text.txt");
    for (const char* name : {"text-uncompressed.pdb", "text-compressed.pdb"}) {
        FileInputStream input;
        ASSERT_TRUE(input.open((kFixtures + name).c_str()));
        DocDatabase database("", 4096);
        ASSERT_TRUE(database.read(input)) << name;
        EXPECT_EQ(database.record(0).size(), 16u) << name;
        EXPECT_EQ(database.textRecordCount(), 2u) << name;
        EXPECT_EQ(database.trailingCount(), 0u) << name;
        ASSERT_TRUE(database.decompressText()) << name;
        EXPECT_EQ(text(database), expected) << name;
    }
}

TEST(DocDatabaseTest, RecordZeroMustHoldItsSixteenBytesAndWholeTableEntries) {
    std::string body = "text";
    struct Case {
        const char* name;
        Bytes recordZero;
        bool ok;
    };
    Bytes tableCut = docHeaderBytes(1, 4, 1, {4});
    tableCut.pop_back();
    Bytes fifteen = docHeaderBytes(1, 4, 1);
    fifteen.pop_back();
    const Case cases[] = {
        {"16 bytes, no table", docHeaderBytes(1, 4, 1), true},
        {"with its table", docHeaderBytes(1, 4, 1, {4}), true},
        {"15 bytes", fifteen, false},
        {"table entry cut in half", tableCut, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        PdbLayout layout;
        layout.records = {{0, 0, c.recordZero}, {0, 0, bytesOf(body)}};
        DocDatabase database("", 4096);
        EXPECT_EQ(test::readDatabase(database, pdbBytes(layout)), c.ok) << c.name;
    }
    PdbLayout none;
    DocDatabase database("", 4096);
    EXPECT_FALSE(test::readDatabase(database, pdbBytes(none)));
}

TEST(DocDatabaseTest, ReadKeepsTheLowFourVersionBitsAndClampsTheRecordCount) {
    PdbLayout layout;
    layout.records = {{0, 0, docHeaderBytes(0x0015, 3, 9)}, {0, 0, bytesOf("abc")}};
    DocDatabase database("", 4096);
    ASSERT_TRUE(test::readDatabase(database, pdbBytes(layout)));
    EXPECT_EQ(database.header()->version, 5);
    EXPECT_EQ(database.header()->recordCount, 1);
    EXPECT_EQ(database.trailingCount(), 0u);
    EXPECT_EQ(database.textRecordCount(), 1u);
    EXPECT_TRUE(database.header()->tagsCompressed);
}

TEST(DocDatabaseTest, TrailingRecordsAreBookmarksOrDropped) {
    Bytes badName = bookmarkBytes("bad", 1);
    badName[5] = 0xFF;
    Bytes shortMark = bookmarkBytes("short", 1);
    shortMark.pop_back();
    Bytes file = docFile(1, {{0, 0, bytesOf("hello world")}},
                         {bookmarkBytes("first", 0), badName, shortMark, bookmarkBytes("second", 6)});
    DocDatabase database("", 4096);
    ASSERT_TRUE(test::readDatabase(database, file));
    ASSERT_EQ(database.trailingCount(), 2u);
    EXPECT_EQ(database.droppedRecords(), 2u);
    EXPECT_EQ(database.recordCount(), 4u);
    EXPECT_EQ(database.header()->recordCount, 1);
    ASSERT_NE(database.bookmark(1), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(database.bookmark(0)->name), "first");
    EXPECT_EQ(database.bookmark(1)->position, 6u);
    EXPECT_EQ(database.bookmark(2), nullptr);
    EXPECT_EQ(database.textRecordCount(), 1u);
    // Bookmarks are written back as 20 bytes each, after the text.
    database.newRecord(0, 0);
    database.putByte('!');
    EXPECT_EQ(database.recordCount(), 5u);
    EXPECT_EQ(textOf(database.record(2)), "!");
    database.computeRecordSizes();
    DocDatabase back("", 4096);
    ASSERT_TRUE(test::readDatabase(back, test::writtenDatabase(database)));
    EXPECT_EQ(back.trailingCount(), 2u);
    EXPECT_EQ(back.bookmark(1)->position, 6u);
}

TEST(DocDatabaseTest, DecompressTextRestoresPlainText) {
    Bytes file = docFile(2, {{0, 0, compressed("first record ")}, {0, 0, compressed("second")}});
    DocDatabase database("", 4096);
    ASSERT_TRUE(test::readDatabase(database, file));
    ASSERT_TRUE(database.decompressText());
    EXPECT_EQ(text(database), "first record second");
    EXPECT_EQ(database.header()->version, 1);
    EXPECT_FALSE(database.header()->tagsCompressed);
}

TEST(DocDatabaseTest, DecompressTextFailsOnDataThatDoesNotDecompress) {
    struct Case {
        const char* name;
        Bytes record;
    };
    const Case cases[] = {
        {"empty record", {}},
        {"back-reference before the start", {0x80, 0x18}},
        {"token cut short", {'a', 0x05, 'b'}},
        {"more than 4096 bytes", Bytes(2049, 0xC1)},  // each a space and a letter
    };
    for (const Case& c : cases) {
        const Bytes& record = c.record;
        DocDatabase database("", 4096);
        ASSERT_TRUE(test::readDatabase(database, docFile(2, {{0, 0, compressed("ok")}, {0, 0, record}}))) << c.name;
        EXPECT_FALSE(database.decompressText()) << c.name;
        EXPECT_EQ(database.record(2).bytes(), record) << c.name << ": left as it was";
    }
    // Control: exactly 4096 bytes decompress.
    DocDatabase database("", 4096);
    ASSERT_TRUE(test::readDatabase(database, docFile(2, {{0, 0, compressed("ok")}, {0, 0, Bytes(2048, 0xC1)}})));
    ASSERT_TRUE(database.decompressText());
    EXPECT_EQ(database.record(2).size(), 4096u);
}

TEST(DocDatabaseTest, ForeignTaggedRecordsAreDroppedWhenDecoding) {
    struct Case {
        const char* name;
        std::string firstTagged;
        std::string text;
    };
    const Case cases[] = {
        {"record 1 tagged but not an attachment", "foreign", "body"},
        {"record 1 an attachment item", "\x06" "attach", "\x06" "attachbody"},
    };
    for (const Case& c : cases) {
        Bytes file = docFile(1, {{1, 0, compressed(c.firstTagged)}, {0, 0, bytesOf("body")}, {2, 0, compressed("x")}});
        DocDatabase database("", 4096);
        ASSERT_TRUE(test::readDatabase(database, file));
        ASSERT_TRUE(database.decompressText()) << c.name;
        std::string all = text(database);
        EXPECT_EQ(all.substr(0, c.text.size()), c.text) << c.name;
    }
    Bytes foreign = docFile(1, {{1, 0, compressed("foreign")}, {0, 0, bytesOf("body")}, {2, 0, compressed("x")}});
    DocDatabase database("", 4096);
    ASSERT_TRUE(test::readDatabase(database, foreign));
    ASSERT_TRUE(database.decompressText());
    EXPECT_EQ(database.recordCount(), 2u);
    EXPECT_EQ(database.header()->recordCount, 1);
    EXPECT_EQ(text(database), "body");
}

TEST(DocDatabaseTest, DeleteRecordKeepsRecordZeroAndTheCounts) {
    DocDatabase database("Doc", 4096);
    database.newRecord(0, 0);
    for (char c : std::string("abc")) database.putByte(c);
    database.newRecord(0, 0);
    database.putByte('d');
    EXPECT_FALSE(database.deleteRecord(0));
    EXPECT_FALSE(database.deleteRecord(3));
    EXPECT_TRUE(database.deleteRecord(1));
    EXPECT_EQ(database.textLength(), 1u);
    EXPECT_EQ(database.header()->recordCount, 1);
    EXPECT_EQ(textOf(database.record(1)), "d");
}

TEST(DocDatabaseTest, TextIsRtfLooksForTheKeywordInRecordOne) {
    struct Case {
        const char* name;
        std::vector<std::string> records;
        bool rtf;
    };
    const Case cases[] = {
        {"no text record", {}, true},
        {"record 1 empty", {"", "plain"}, true},
        {"keyword at the start", {"{\\rtf1 x}"}, true},
        {"keyword later on", {"junk {\\rtf1"}, true},
        {"keyword only in record 2", {"plain ", "{\\rtf1"}, false},
        {"plain text", {"rtf without backslash"}, false},
    };
    for (const Case& c : cases) {
        DocDatabase database("Doc", 4096);
        for (const std::string& record : c.records) {
            database.newRecord(0, 0);
            for (char ch : record) database.putByte(static_cast<unsigned char>(ch));
        }
        EXPECT_EQ(database.textIsRtf(), c.rtf) << c.name;
    }
}

TEST(DocDatabaseTest, DatabaseWithoutAnyRecordHasNoTextRecord) {
    // A container listing no record reads as no database at all and leaves
    // the record list empty, record 0 included.
    DocDatabase empty("", 4096);
    EXPECT_FALSE(test::readDatabase(empty, pdbBytes(PdbLayout{})));
    EXPECT_EQ(empty.recordCount(), 0u);
    EXPECT_EQ(empty.textRecordCount(), 0u);
    EXPECT_TRUE(empty.textIsRtf());
    // Control: record 0 and one plain text record.
    DocDatabase plain("", 4096);
    ASSERT_TRUE(test::readDatabase(plain, docFile(1, {{0, 0, bytesOf("plain")}})));
    EXPECT_EQ(plain.textRecordCount(), 1u);
    EXPECT_FALSE(plain.textIsRtf());
}

TEST(TextRecordTest, CompressRecordLeavesTheRecordAloneOnFailure) {
    TextRecord empty(0, 0, 4096);
    EXPECT_FALSE(compressRecord(empty, 1));
    EXPECT_FALSE(compressRecord(empty, 0));
    TextRecord tooLong(0, 0, 8);
    tooLong.bytes() = bytesOf("nine byte");
    EXPECT_FALSE(compressRecord(tooLong, 1));
    EXPECT_EQ(textOf(tooLong), "nine byte");
    // Control: within the limit it round-trips.
    TextRecord fits(0, 0, 9);
    fits.bytes() = bytesOf("nine byte");
    ASSERT_TRUE(compressRecord(fits, 1));
    ASSERT_TRUE(compressRecord(fits, 0));
    EXPECT_EQ(textOf(fits), "nine byte");
}

}  // namespace
}  // namespace rtfqdoc
