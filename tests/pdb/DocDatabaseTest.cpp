/*
 * Tests for DocDatabase. Record 0 holds the header (version, text length, text record count and an
 * optional size table), text records follow it, and trailing records such as bookmarks may come
 * after those. Helpers build container bytes from record layouts, compress text with the PalmDOC
 * codec and join record text. Each test reads bytes in or builds a database, changes it, then
 * compares what it writes back. The tests cover cutting text into records, compression in both
 * directions, which version values are accepted, how records behind the text are kept, and when
 * record 0 accounts for the record layout.
 */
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
    // Allocates the codec's worst-case size for the text, then shrinks the buffer to the length
    // the codec reports writing.
    Bytes out(palmdocCompressBound(text.size()));
    out.resize(palmdocCompress(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out.data()));
    return out;
}


// The text of records 1..N, joined.
std::string text(DocDatabase& database) {
    std::string all;
    // Records 1 to textRecordCount are the text. Record 0 is the header and records beyond the
    // text are trailing, so neither is joined.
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
    // The header's text length is the sum of the given records' sizes and its count is their
    // number. Trailing records add to neither and get attribute 0 and unique ID 0.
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
    // 4096 is the record size limit, which is stored in the header.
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
    // Whether the database is a rich document follows from type and creator: QDOC with Qlon
    // qualifies, TEXt with REAd does not.
    EXPECT_TRUE(database.isRichDocument());
}

TEST(DocDatabaseTest, TextIsCutIntoRecordsOfTheSizeLimit) {
    DocDatabase database("Doc", 4096);
    // putByte appends to the latest record made by newRecord, here with attribute 0x03 and unique
    // ID 9.
    database.newRecord(0x03, 9);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(database.putByte('a' + i % 26), 'a' + i % 26);
    EXPECT_EQ(database.recordCount(), 2u);
    EXPECT_EQ(database.record(1).size(), 4096u);
    // The 4097th byte does not fit within the 4096 limit, so a third record opens to hold it.
    EXPECT_EQ(database.putByte(0xFF), 0xFF);
    ASSERT_EQ(database.recordCount(), 3u);
    EXPECT_EQ(database.record(2).size(), 1u);
    EXPECT_EQ(database.record(2).attribute(), 0x03);  // inherited from the full record
    // The new record keeps the attribute but not the unique ID 9.
    EXPECT_EQ(database.record(2).uniqueId(), 0u);
    EXPECT_EQ(database.header()->recordCount, 2);
    EXPECT_EQ(database.header()->textLength, 4097u);
    EXPECT_EQ(database.textLength(), 4097u);
    // -1 is refused and not counted in the text length.
    EXPECT_EQ(database.putByte(-1), -1);
    EXPECT_EQ(database.textLength(), 4097u);
}

TEST(DocDatabaseTest, UncompressedWriteHasASizeTableAndCompressedTaggedRecords) {
    DocDatabase database("Doc", 4096);
    // With version 5, a write keeps plain records uncompressed, adds a size table and compresses
    // tagged records, like record 1 with attribute 1.
    database.header()->version = 5;
    database.newRecord(1, 0);
    for (char c : std::string("\x06ttachment attachment")) database.putByte(c);
    database.newRecord(0, 0);
    for (char c : std::string("body text")) database.putByte(c);
    Bytes file = test::writtenDatabase(database);

    DocDatabase back("", 4096);
    ASSERT_TRUE(test::readDatabase(back, file));
    // Record 0 grows from 16 bytes to 20, one two-byte size per text record.
    EXPECT_EQ(back.record(0).size(), 16u + 2 * 2);
    EXPECT_EQ(back.header()->version, 5);
    EXPECT_EQ(back.header()->textLength, 21u + 9u);
    // The sizes are uncompressed lengths: 21 for the tagged record and 9 for the body.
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
    // 5000 bytes fill one record of 4096 and a second of 904, as the size table shows.
    std::string body(5000, 'x');
    for (char c : body) database.putByte(c);
    ASSERT_TRUE(database.compressText());
    // Compressing the text switches the version to 2.
    EXPECT_EQ(database.header()->version, 2);
    EXPECT_EQ(database.header()->recordSizes, (std::vector<std::uint16_t>{4096, 904}));
    EXPECT_EQ(database.record(1).bytes(), compressed(std::string(4096, 'x')));
    Bytes once = database.record(1).bytes();
    EXPECT_TRUE(database.compressText());  // already compressed: nothing changes
    EXPECT_EQ(database.record(1).bytes(), once);

    DocDatabase back("", 4096);
    ASSERT_TRUE(test::readDatabase(back, test::writtenDatabase(database)));
    ASSERT_TRUE(back.decompressText());
    // Decompressing switches the version back to 1.
    EXPECT_EQ(back.header()->version, 1);
    EXPECT_EQ(text(back), body);
}

TEST(DocDatabaseTest, EmptyTextRecordCannotBeCompressed) {
    DocDatabase database("Doc", 4096);
    database.newRecord(0, 0);
    for (char c : std::string(12, 'x')) database.putByte(c);
    database.newRecord(0, 0);
    // Record 2 is empty, so compressText fails and changes nothing, not even the version or record
    // 1.
    EXPECT_FALSE(database.compressText());
    EXPECT_EQ(database.header()->version, 1);
    EXPECT_EQ(textOf(database.record(1)), std::string(12, 'x'));  // nothing compressed
    // Control: without the empty record it works.
    ASSERT_TRUE(database.deleteRecord(2));
    EXPECT_TRUE(database.compressText());
}

TEST(DocDatabaseTest, WriteRefusesATaggedRecordThatCannotBeCompressed) {
    DocDatabase database("Doc", 4096);
    database.header()->version = 5;
    database.newRecord(0, 0);
    database.putByte('a');
    database.newRecord(2, 0);  // tagged and empty
    VectorOutputStream out;
    // The empty tagged record cannot be compressed, so write refuses the whole database and emits
    // no bytes.
    EXPECT_FALSE(database.write(out));
    EXPECT_TRUE(out.bytes.empty());
    // One byte in the tagged record is enough for the write to succeed.
    database.putByte('b');
    EXPECT_TRUE(database.write(out));
}

TEST(DocDatabaseTest, ReadsTxt2pdbdocFilesWithoutGapOrSizeTable) {
    // Both fixture files, one plain and one compressed, must yield the text of text.txt.
    std::string expected = fileText(kFixtures + "text.txt");
    for (const char* name : {"text-uncompressed.pdb", "text-compressed.pdb"}) {
        FileInputStream input;
        ASSERT_TRUE(input.open((kFixtures + name).c_str()));
        DocDatabase database("", 4096);
        ASSERT_TRUE(database.read(input)) << name;
        // Record 0 is the bare 16-byte header, with no size table.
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
    // A one-entry table with its last byte dropped leaves 16 + 2 - 1 = 17 bytes, half an entry.
    Bytes tableCut = docHeaderBytes(1, 4, 1, {4});
    tableCut.pop_back();
    // 15 bytes is one short of the fixed header.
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
        // Only a complete 16-byte header with whole two-byte entries reads.
        EXPECT_EQ(test::readDatabase(database, pdbBytes(layout)), c.ok) << c.name;
    }
    PdbLayout none;
    DocDatabase database("", 4096);
    // A container with no records at all is refused.
    EXPECT_FALSE(test::readDatabase(database, pdbBytes(none)));
}

TEST(DocDatabaseTest, ReadKeepsTheLowFourVersionBitsAndClampsTheRecordCount) {
    PdbLayout layout;
    // Version 0x0015 and a count of 9, though only one text record exists.
    layout.records = {{0, 0, docHeaderBytes(0x0015, 3, 9)}, {0, 0, bytesOf("abc")}};
    DocDatabase database("", 4096);
    ASSERT_TRUE(test::readDatabase(database, pdbBytes(layout)));
    // Only the low four bits of the version are kept: 0x0015 becomes 5.
    EXPECT_EQ(database.header()->version, 5);
    // The count of 9 is clamped to the one record present.
    EXPECT_EQ(database.header()->recordCount, 1);
    EXPECT_EQ(database.trailingCount(), 0u);
    EXPECT_EQ(database.textRecordCount(), 1u);
    EXPECT_TRUE(database.header()->tagsCompressed);
}

TEST(DocDatabaseTest, ReadRefusesCompressionValuesOfOtherFormats) {
    // 10 is an eReader book, 17480 ("DH") a MOBI book with Huffman coding.
    for (std::uint16_t version : {0, 3, 4, 7, 8, 10, 15, 17480}) {
        DocDatabase database("", 4096);
        // Low four bits are checked: 17480 is 0x4448, so its low bits are 8, and it is refused
        // along with 0, 3, 4, 7, 8, 10 and 15.
        EXPECT_FALSE(test::readDatabase(database, docFile(version, {{0, 0, bytesOf("abc")}}))) << version;
    }
    // Control: PalmDOC and rich document values, with or without high bits.
    for (std::uint16_t version : {1, 2, 5, 6, 0x0012, 0x0015}) {
        DocDatabase database("", 4096);
        // 0x0012 and 0x0015 have low bits 2 and 5, so they are accepted.
        EXPECT_TRUE(test::readDatabase(database, docFile(version, {{0, 0, bytesOf("abc")}}))) << version;
    }
}

TEST(DocDatabaseTest, TrailingRecordsAreKeptBookmarksOnlyInTheirExactShape) {
    Bytes badName = bookmarkBytes("bad", 1);
    // One byte of the bookmark is set to 0xFF, which the test expects to disqualify it as a
    // bookmark.
    badName[5] = 0xFF;
    Bytes shortMark = bookmarkBytes("short", 1);
    shortMark.pop_back();
    Bytes note = bookmarkBytes("note", 2);  // a bookmark's head, then 786 more bytes
    // Letters pad the note to 806 bytes.
    for (int i = 0; note.size() < 806; ++i) note.push_back(static_cast<std::uint8_t>('a' + i % 26));
    PdbLayout layout;
    // Record 0 names 2 text records of sizes 7 and 11 (text length 18), so records 1 and 2 are
    // text and the five after them are trailing.
    layout.records = {{0x40, 0x123456, docHeaderBytes(5, 18, 2, {7, 11})},
                      {0x41, 6, bytesOf("foreign")},  // a tagged record of another format
                      {0x40, 7, bytesOf("hello world")},
                      {0x40, 8, bookmarkBytes("first", 0)},
                      {0x00, 9, badName},
                      {0x00, 10, shortMark},
                      {0x63, 11, note},
                      {0x43, 12, bookmarkBytes("second", 6)}};
    const Bytes file = pdbBytes(layout);
    DocDatabase database("", 4096);
    ASSERT_TRUE(test::readDatabase(database, file));
    EXPECT_EQ(database.textRecordCount(), 2u);
    ASSERT_EQ(database.trailingCount(), 5u);
    // bookmark(i) indexes the trailing records. Only the exact shapes at 0 and 4 give a bookmark;
    // the changed name, the shortened record and the long note do not.
    EXPECT_STREQ(reinterpret_cast<const char*>(database.bookmark(0)->name), "first");
    EXPECT_EQ(database.bookmark(1), nullptr);
    EXPECT_EQ(database.bookmark(2), nullptr);
    EXPECT_EQ(database.bookmark(3), nullptr);
    ASSERT_NE(database.bookmark(4), nullptr);
    EXPECT_EQ(database.bookmark(4)->position, 6u);
    EXPECT_EQ(database.record(6).bytes(), note);

    // Written back, every record has its bytes, attribute and unique ID.
    EXPECT_EQ(test::writtenDatabase(database), file);

    // Decoding drops the foreign tagged record of the text but nothing
    // behind the text, tagged or not.
    ASSERT_TRUE(database.decompressText());
    // Dropping record 1 turns 8 records into 7 and leaves one text record.
    EXPECT_EQ(database.recordCount(), 7u);
    EXPECT_EQ(database.textRecordCount(), 1u);
    EXPECT_EQ(database.header()->recordCount, 1);
    // The note moves from index 6 to 5 because of the drop.
    EXPECT_EQ(database.record(5).bytes(), note);

    // New text goes in front of the records behind the text.
    database.newRecord(0, 0);
    database.putByte('!');
    // The new text record lands at index 2, right after the remaining text and ahead of all
    // trailing records.
    EXPECT_EQ(textOf(database.record(2)), "!");
    // Rebuilding the size table lets record 0 account for both text records before the write.
    database.computeRecordSizes();
    DocDatabase back("", 4096);
    ASSERT_TRUE(test::readDatabase(back, test::writtenDatabase(database)));
    EXPECT_EQ(back.textRecordCount(), 2u);
    EXPECT_EQ(back.trailingCount(), 5u);
    EXPECT_EQ(back.bookmark(4)->position, 6u);
    EXPECT_EQ(back.record(6).bytes(), note);
    // The note keeps its attribute 0x63 through decoding, editing and writing.
    EXPECT_EQ(back.record(6).attribute(), 0x63);
}

TEST(DocDatabaseTest, TextAreaIsCertainWhenRecordZeroAccountsForTheRecords) {
    const Bytes note(806, 'n');
    struct Case {
        const char* name;
        Bytes recordZero;
        std::vector<Bytes> records;
        bool certain;
    };
    const Case cases[] = {
        {"control: text records only", docHeaderBytes(1, 9, 2), {bytesOf("text "), bytesOf("more")}, true},
        {"control: a note behind the text", docHeaderBytes(1, 5, 1, {5}), {bytesOf("text "), note}, true},
        {"control: a wrong text length, nothing behind", docHeaderBytes(1, 99, 1), {bytesOf("text ")}, true},
        {"a count smaller than the text records", docHeaderBytes(1, 9, 1), {bytesOf("text "), bytesOf("more")},
         false},
        {"a size table longer than the count", docHeaderBytes(1, 5, 1, {5, 4}), {bytesOf("text "), note}, false},
        {"a count larger than the records", docHeaderBytes(1, 9, 3), {bytesOf("text "), bytesOf("more")}, false},
        {"record 0 of another format", docHeaderBytes(1, 5, 1, {5, 0, 0, 0}), {bytesOf("text ")}, false},
    };
    for (const Case& c : cases) {
        PdbLayout layout;
        layout.records.push_back({0, 0, c.recordZero});
        for (const Bytes& record : c.records) layout.records.push_back({0, 0, record});
        DocDatabase database("", 4096);
        ASSERT_TRUE(test::readDatabase(database, pdbBytes(layout))) << c.name;
        // Certainty is judged after the records are decompressed.
        ASSERT_TRUE(database.decompressRecords()) << c.name;
        // It is certain only when the count and any size table match the records present. A wrong
        // text length alone does not spoil it.
        EXPECT_EQ(database.textAreaIsCertain(), c.certain) << c.name;
    }
}

TEST(DocDatabaseTest, DecompressTextRestoresPlainText) {
    // Version 2, with both text records compressed.
    Bytes file = docFile(2, {{0, 0, compressed("first record ")}, {0, 0, compressed("second")}});
    DocDatabase database("", 4096);
    ASSERT_TRUE(test::readDatabase(database, file));
    ASSERT_TRUE(database.decompressText());
    EXPECT_EQ(text(database), "first record second");
    EXPECT_EQ(database.header()->version, 1);
    // Once decompressed, the version becomes 1 and the header no longer reports compressed tags.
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
        // Record 1 decompresses but record 2 does not, and the failure leaves record 2's bytes as
        // they were read.
        ASSERT_TRUE(test::readDatabase(database, docFile(2, {{0, 0, compressed("ok")}, {0, 0, record}}))) << c.name;
        EXPECT_FALSE(database.decompressText()) << c.name;
        EXPECT_EQ(database.record(2).bytes(), record) << c.name << ": left as it was";
    }
    // Control: exactly 4096 bytes decompress.
    DocDatabase database("", 4096);
    // 2048 of these bytes expand to exactly 4096, the limit, whereas 2049 give 4098.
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
        // Record 1 is tagged with attribute 1 and record 3 with attribute 2, while record 2 is
        // plain.
        Bytes file = docFile(5, {{1, 0, compressed(c.firstTagged)}, {0, 0, bytesOf("body")}, {2, 0, compressed("x")}});
        DocDatabase database("", 4096);
        ASSERT_TRUE(test::readDatabase(database, file));
        ASSERT_TRUE(database.decompressText()) << c.name;
        std::string all = text(database);
        // Only the start of the text is compared: an attachment item stays in the text, while a
        // foreign tagged record does not.
        EXPECT_EQ(all.substr(0, c.text.size()), c.text) << c.name;
    }
    Bytes foreign = docFile(5, {{1, 0, compressed("foreign")}, {0, 0, bytesOf("body")}, {2, 0, compressed("x")}});
    DocDatabase database("", 4096);
    ASSERT_TRUE(test::readDatabase(database, foreign));
    ASSERT_TRUE(database.decompressText());
    // Both tagged records are dropped, leaving record 0 and the body.
    EXPECT_EQ(database.recordCount(), 2u);
    EXPECT_EQ(database.header()->recordCount, 1);
    EXPECT_EQ(text(database), "body");
}

// A handheld marks the records of a plain text database with its dirty bit
// and a category (attribute 0x41): the record is still plain text, neither
// decompressed nor dropped as a rich document's attachment would be.
TEST(DocDatabaseTest, RecordCategoriesOfAPlainTextDatabaseMeanNothing) {
    // High bytes in both records show that bytes above 0x7F pass through decoding and compression
    // unchanged.
    const std::string first = "Caf\xE9 cr\xE8me ", second = "br\xFBl\xE9" "e {lie}";
    for (const std::uint8_t marked : {0x00, 0x41}) {
        for (const unsigned which : {1u, 2u}) {
            SCOPED_TRACE(std::to_string(marked) + " on record " + std::to_string(which));
            Bytes file = docFile(1, {{static_cast<std::uint8_t>(which == 1 ? marked : 0), 0, bytesOf(first)},
                                     {static_cast<std::uint8_t>(which == 2 ? marked : 0), 0, bytesOf(second)}});
            DocDatabase database("", 4096);
            ASSERT_TRUE(test::readDatabase(database, file));
            ASSERT_TRUE(database.decompressText());
            EXPECT_EQ(text(database), first + second);
            // Compressed in place and read back, the text is the same.
            ASSERT_TRUE(database.compressText());
            DocDatabase back("", 4096);
            ASSERT_TRUE(test::readDatabase(back, test::writtenDatabase(database)));
            ASSERT_TRUE(back.decompressText());
            EXPECT_EQ(text(back), first + second);
            // The marked record keeps attribute 0x41 through compression, writing and reading
            // back.
            EXPECT_EQ(back.record(which).attribute(), marked);
        }
    }
    // Written uncompressed, a plain text database keeps its marked records
    // as they are.
    DocDatabase plain("Doc", 4096);
    // The 0x41 record is written out uncompressed and reads back as the same plain text.
    plain.newRecord(0x41, 0);
    for (char c : first) plain.putByte(c);
    DocDatabase back("", 4096);
    ASSERT_TRUE(test::readDatabase(back, test::writtenDatabase(plain)));
    EXPECT_EQ(textOf(back.record(1)), first);
}

TEST(DocDatabaseTest, DeleteRecordKeepsRecordZeroAndTheCounts) {
    DocDatabase database("Doc", 4096);
    database.newRecord(0, 0);
    for (char c : std::string("abc")) database.putByte(c);
    database.newRecord(0, 0);
    database.putByte('d');
    // Record 0 cannot be deleted, and neither can index 3, past the last record.
    EXPECT_FALSE(database.deleteRecord(0));
    EXPECT_FALSE(database.deleteRecord(3));
    EXPECT_TRUE(database.deleteRecord(1));
    // Deleting record 1 removes its 3 bytes from the text length, leaving 1, and lowers the header
    // count to 1.
    EXPECT_EQ(database.textLength(), 1u);
    EXPECT_EQ(database.header()->recordCount, 1);
    EXPECT_EQ(textOf(database.record(1)), "d");
}

TEST(DocDatabaseTest, TextIsRtfWhenItOpensWithTheRtfGroup) {
    struct Case {
        const char* name;
        std::vector<std::string> records;
        bool rtf;
    };
    const Case cases[] = {
        {"keyword at the start", {"{\\rtf1 x}"}, true},
        {"after white space", {" \r\n\t{\\rtf1 x}"}, true},
        {"split across records", {"\n{\\r", "", "tf1 x}"}, true},
        {"after an empty record", {"", "{\\rtf1"}, true},
        {"no text record", {}, false},
        {"only empty records", {"", ""}, false},
        {"keyword later on", {"about the {\\rtf1 header"}, false},
        {"keyword without its brace", {"\\rtf1 x"}, false},
        {"keyword only in record 2", {"plain ", "{\\rtf1"}, false},
        {"white space only", {"  \n"}, false},
        {"cut short", {"{\\rt"}, false},
    };
    for (const Case& c : cases) {
        DocDatabase database("Doc", 4096);
        for (const std::string& record : c.records) {
            database.newRecord(0, 0);
            for (char ch : record) database.putByte(static_cast<unsigned char>(ch));
        }
        // The check skips white space and empty records and can follow the opening group across
        // records. Any other text before it, a missing brace or a keyword cut short makes it
        // false.
        EXPECT_EQ(database.textIsRtf(), c.rtf) << c.name;
    }
}

TEST(DocDatabaseTest, DatabaseWithoutAnyRecordHasNoTextRecord) {
    // A container listing no record reads as no database at all and leaves
    // the record list empty, record 0 included.
    DocDatabase empty("", 4096);
    EXPECT_FALSE(test::readDatabase(empty, pdbBytes(PdbLayout{})));
    // The failed read leaves no records at all, not even record 0.
    EXPECT_EQ(empty.recordCount(), 0u);
    EXPECT_EQ(empty.textRecordCount(), 0u);
    EXPECT_FALSE(empty.textIsRtf());
    // Control: record 0 and one plain text record.
    DocDatabase plain("", 4096);
    ASSERT_TRUE(test::readDatabase(plain, docFile(1, {{0, 0, bytesOf("plain")}})));
    EXPECT_EQ(plain.textRecordCount(), 1u);
    EXPECT_FALSE(plain.textIsRtf());
}

TEST(TextRecordTest, CompressRecordLeavesTheRecordAloneOnFailure) {
    TextRecord empty(0, 0, 4096);
    // Passing 1 compresses and passing 0 expands back, as the round trip below shows. An empty
    // record fails both ways.
    EXPECT_FALSE(compressRecord(empty, 1));
    EXPECT_FALSE(compressRecord(empty, 0));
    // The third argument is the size limit, 8 bytes here, one short of the nine-byte text.
    TextRecord tooLong(0, 0, 8);
    tooLong.bytes() = bytesOf("nine byte");
    // The nine bytes exceed the limit of 8, so compression fails and the text stays as it was.
    EXPECT_FALSE(compressRecord(tooLong, 1));
    EXPECT_EQ(textOf(tooLong), "nine byte");
    // Control: within the limit it round-trips.
    TextRecord fits(0, 0, 9);
    fits.bytes() = bytesOf("nine byte");
    ASSERT_TRUE(compressRecord(fits, 1));
    ASSERT_TRUE(compressRecord(fits, 0));
    // After compressing with 1 and expanding with 0, the text is back as it started.
    EXPECT_EQ(textOf(fits), "nine byte");
}

}  // namespace
}  // namespace rtfqdoc
