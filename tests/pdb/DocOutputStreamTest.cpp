#include "pdb/DocOutputStream.h"

#include <gtest/gtest.h>

#include "pdb/DocDatabase.h"

namespace rtfqdoc {
namespace {

std::string textOf(PalmRecord& record) { return std::string(record.bytes().begin(), record.bytes().end()); }

TEST(DocOutputStreamTest, WritesIntoTheDatabasesTextRecords) {
    DocDatabase database("Doc", 4);
    DocOutputStream stream(database);
    EXPECT_EQ(stream.putByte('x'), -1);  // no record yet
    database.newRecord(0, 0);
    EXPECT_EQ(stream.writeString("abcdef"), 6);
    EXPECT_TRUE(stream.writeWord(0x4748));
    EXPECT_EQ(stream.putByte(-1), -1);
    EXPECT_EQ(stream.flush(), 0);
    ASSERT_EQ(database.recordCount(), 3u);
    EXPECT_EQ(textOf(database.record(1)), "abcd");
    EXPECT_EQ(textOf(database.record(2)), "efGH");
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

}  // namespace
}  // namespace rtfqdoc
