/*
 * Checks that a TextInputStream over a DocDatabase hands out text records as chunks, one per
 * nonempty record, and then a zero-length chunk at the end. Records that are not text, and records
 * that are empty, are skipped. Each database is built from PDB bytes laid out by the test helpers
 * and read through a MemoryInputStream.
 */
#include "pdb/TextInputStream.h"

#include <gtest/gtest.h>

#include "io/MemoryStreams.h"
#include "io/PushbackReader.h"
#include "pdb/DocDatabase.h"
#include "support/PdbBytes.h"

namespace rtfqdoc {
namespace {

TEST(TextInputStreamTest, DatabaseWithoutTextRecordsIsAtItsEndAtOnce) {
    DocDatabase onlyRecordZero("Doc", 4096);
    // A container listing no record reads as no database and leaves not even
    // record 0.
    DocDatabase noRecord("", 4096);
    test::Bytes file = test::pdbBytes(test::PdbLayout{});
    MemoryInputStream input(file.data(), file.size());
    // Reading fails, and the database is then checked exactly like the one constructed directly.
    EXPECT_FALSE(noRecord.read(input));
    for (DocDatabase* database : {&onlyRecordZero, &noRecord}) {
        TextInputStream stream(*database);
        EXPECT_TRUE(stream.atEnd());
        const std::uint8_t* data = nullptr;
        // Set to a nonzero value so that the check below shows readChunk writes 0 into it at the
        // end.
        unsigned length = 99;
        EXPECT_EQ(stream.readChunk(data, length), 0u);
        EXPECT_EQ(length, 0u);
    }
}

TEST(TextInputStreamTest, HandsOutEachTextRecordWholeThenZero) {
    using namespace test;
    PdbLayout layout;
    // Records 1 and 2 hold text and record 3 holds a bookmark, which must not appear among the
    // chunks.
    layout.records = {{0, 0, docHeaderBytes(1, 7, 2)}, {0, 0, bytesOf("abc")}, {0, 0, bytesOf("defg")},
                    {0, 0, bookmarkBytes("mark", 1)}};
    Bytes file = pdbBytes(layout);
    MemoryInputStream input(file.data(), file.size());
    DocDatabase database("", 4096);
    ASSERT_TRUE(database.read(input));

    TextInputStream stream(database);
    // Before any chunk is taken, a single-byte read and a step back both give -1.
    EXPECT_EQ(stream.getByte(), -1);
    EXPECT_EQ(stream.ungetByte('a'), -1);
    std::vector<unsigned> sizes;
    const std::uint8_t* data = nullptr;
    unsigned length = 0;
    while (stream.readChunk(data, length) != 0) sizes.push_back(length);
    EXPECT_EQ(sizes, (std::vector<unsigned>{3, 4}));  // the bookmark is not text
    EXPECT_TRUE(stream.atEnd());

    // After rewinding, a PushbackReader reads the records as one run of bytes with nothing
    // inserted between them.
    stream.rewind();
    PushbackReader reader(stream);
    std::string text;
    for (int byte; (byte = reader.next()) != -1;) text.push_back(static_cast<char>(byte));
    EXPECT_EQ(text, "abcdefg");
}

// A chunk of length 0 means the end: an empty record in the middle is passed
// over rather than handed out as one.
TEST(TextInputStreamTest, EmptyRecordsArePassedOver) {
    using namespace test;
    PdbLayout layout;
    // Empty records at indices 1, 3 and 5: before, between and after the text.
    layout.records = {{0, 0, docHeaderBytes(1, 7, 5)}, {0, 0, {}},           {0, 0, bytesOf("abc")},
                      {0, 0, {}},                      {0, 0, bytesOf("defg")}, {0, 0, {}}};
    Bytes file = pdbBytes(layout);
    MemoryInputStream input(file.data(), file.size());
    DocDatabase database("", 4096);
    ASSERT_TRUE(database.read(input));
    TextInputStream stream(database);
    std::vector<unsigned> sizes;
    const std::uint8_t* data = nullptr;
    unsigned length = 0;
    while (stream.readChunk(data, length) != 0) sizes.push_back(length);
    EXPECT_EQ(sizes, (std::vector<unsigned>{3, 4}));
    EXPECT_TRUE(stream.atEnd());
}

}  // namespace
}  // namespace rtfqdoc
