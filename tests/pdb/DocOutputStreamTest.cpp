/*
 * Checks how a DocOutputStream spreads its bytes over the text records of a DocDatabase. Text
 * starts only once the test calls newRecord, and records are cut at the record size given to the
 * database. Block writes must cut records exactly where byte writes do, and setCategory tags an
 * empty current record in place but opens a new record after bytes. The last test ties the
 * stream's RecordBudget to the records the stream makes, so a writer can count records before
 * writing.
 */
#include "pdb/DocOutputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdb/DocDatabase.h"

namespace rtfqdoc {
namespace {

// Copies a record's bytes into a string so that its contents can be compared with a literal.
std::string textOf(PalmRecord& record) { return std::string(record.bytes().begin(), record.bytes().end()); }

TEST(DocOutputStreamTest, WritesIntoTheDatabasesTextRecords) {
    DocDatabase database("Doc", 4);
    DocOutputStream stream(database);
    EXPECT_EQ(stream.putByte('x'), -1);  // no record yet
    // The stream never writes record 0; this call opens the record that the checks below see as
    // record 1.
    database.newRecord(0, 0);
    EXPECT_EQ(stream.writeString("abcdef"), 6);
    // Six string bytes plus the word's two bytes, 0x47 then 0x48 ("GH"), make eight bytes, which
    // fill exactly two four-byte records.
    EXPECT_TRUE(stream.writeWord(0x4748));
    // The -1 byte leaves no trace: record 2 still ends at "efGH" and no fourth record appears.
    EXPECT_EQ(stream.putByte(-1), -1);
    EXPECT_EQ(stream.flush(), 0);
    ASSERT_EQ(database.recordCount(), 3u);
    EXPECT_EQ(textOf(database.record(1)), "abcd");
    EXPECT_EQ(textOf(database.record(2)), "efGH");
}

TEST(DocOutputStreamTest, BlockWritesCutRecordsExactlyAsByteWritesDo) {
    std::string text;
    // Multiplying by the odd number 31 cycles through all 256 byte values, so records of equal
    // length cannot match by chance.
    for (int i = 0; i < 10000; ++i) text.push_back(static_cast<char>(i * 31));
    DocDatabase bytewise("Doc", 4096), blockwise("Doc", 4096);
    DocOutputStream byteStream(bytewise), blockStream(blockwise);
    // Both databases start from a record with attribute 0x02, so the attribute of each later
    // record shows whether block writes carry it on as byte writes do.
    for (DocDatabase* database : {&bytewise, &blockwise}) database->newRecord(0x02, 5);
    for (char c : text) byteStream.putByte(static_cast<unsigned char>(c));
    EXPECT_EQ(blockStream.writeBytes(text.data(), 100), 100);
    // The first call ends at byte 100, in the middle of a record, so this call must first fill
    // record 1 up to 4096 bytes before it cuts.
    EXPECT_EQ(blockStream.writeBytes(text.data() + 100, 9900), 9900);
    ASSERT_EQ(blockwise.recordCount(), bytewise.recordCount());
    for (unsigned i = 1; i < bytewise.recordCount(); ++i) {
        EXPECT_EQ(blockwise.record(i).bytes(), bytewise.record(i).bytes()) << i;
        EXPECT_EQ(blockwise.record(i).attribute(), bytewise.record(i).attribute()) << i;
    }
    EXPECT_EQ(blockwise.textLength(), 10000u);
    EXPECT_EQ(blockwise.header()->textLength, 10000u);
    // 10000 bytes at 4096 per record give 4096 + 4096 + 1808: three text records, and that count
    // is stored in the header.
    EXPECT_EQ(blockwise.header()->recordCount, 3);
    DocDatabase unstarted("Doc", 4096);
    DocOutputStream unstartedStream(unstarted);
    // Without a current record a block write fails as a whole with -1, as putByte does in the
    // first test.
    EXPECT_EQ(unstartedStream.writeBytes("ab", 2), -1);
}

TEST(DocOutputStreamTest, SetCategoryStartsATaggedRecordOnlyWhenNeeded) {
    DocDatabase database("Doc", 4096);
    DocOutputStream stream(database);
    database.newRecord(0x40, 0);
    EXPECT_FALSE(stream.setCategory(16));
    EXPECT_TRUE(stream.setCategory(0));  // the current category: no effect
    EXPECT_EQ(database.record(1).attribute(), 0x40);

    // An empty current record is tagged in place (its flags cleared).
    EXPECT_TRUE(stream.setCategory(1));
    EXPECT_EQ(database.recordCount(), 2u);
    EXPECT_EQ(database.record(1).attribute(), 1);
    EXPECT_EQ(stream.category(), 1);

    // Back to 0 on a record holding bytes: a new record.
    stream.putByte('a');
    // The record holding 'a' keeps category 1, so category 0 needs a new record 2.
    EXPECT_TRUE(stream.setCategory(0));
    ASSERT_EQ(database.recordCount(), 3u);
    EXPECT_EQ(database.record(1).attribute(), 1);
    EXPECT_EQ(database.record(2).attribute(), 0);

    // Switching categories twice on an empty record leaves exactly the last.
    EXPECT_TRUE(stream.setCategory(2));
    EXPECT_TRUE(stream.setCategory(1));
    EXPECT_EQ(database.record(2).attribute(), 1);
    EXPECT_EQ(database.recordCount(), 3u);
}

// A writer that counts records with the stream's budget counts the records
// the stream makes: segments of each size, each after a change of category.
TEST(DocOutputStreamTest, TheBudgetCountsTheRecordsTheStreamMakes) {
    using Segments = std::vector<std::pair<std::uint8_t, std::size_t>>;  // category, bytes
    const struct {
        const char* name;
        Segments segments;
    } cases[] = {
        {"one byte", {{0, 1}}},
        {"a record to the byte", {{0, 4096}}},
        {"one byte over", {{0, 4097}}},
        {"attachments, then the body", {{1, 106}, {0, 0}, {1, 5006}, {0, 10045}}},
        {"an empty segment takes no record", {{1, 10}, {0, 0}, {1, 0}, {0, 8192}}},
        {"full records between changes", {{1, 4096}, {0, 4096}, {1, 1}, {0, 1}}},
    };
    for (const auto& c : cases) {
        for (const std::uint32_t recordSize : {4096u, 1000u}) {
            DocDatabase database("Doc", recordSize);
            DocOutputStream stream(database);
            database.newRecord(0, 0);
            const RecordBudget budget = stream.budget();
            ASSERT_TRUE(budget.limited());
            EXPECT_EQ(budget.recordSize, recordSize);
            EXPECT_EQ(budget.recordCount, 65534u);  // all but record 0
            std::uint64_t counted = 0;
            for (const auto& [category, size] : c.segments) {
                ASSERT_TRUE(stream.setCategory(category));
                const std::string bytes(size, 'x');
                if (size != 0) {
                    ASSERT_EQ(stream.writeBytes(bytes.data(), static_cast<unsigned>(size)), static_cast<int>(size));
                }
                // recordsFor rounds a segment up to whole records and gives 0 for an empty one.
                // For example, 10045 bytes need 3 records of 4096 or 11 records of 1000. A record
                // filled to the byte opens no next record until more bytes come, so "a record to
                // the byte" counts 1.
                counted += budget.recordsFor(size);
            }
            // An empty segment's new record is retagged by the next setCategory, so the stream's
            // count matches the budget's 0 for it.
            EXPECT_EQ(database.textRecordCount(), counted) << c.name << ", records of " << recordSize;
        }
    }
}

}  // namespace
}  // namespace rtfqdoc
