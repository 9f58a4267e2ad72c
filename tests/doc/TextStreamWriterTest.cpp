/*
 * Checks the byte layout TextStreamWriter gives each item, that purely logical calls write
 * nothing, and that a write stops and reports false at the first byte the stream refuses.
 */
#include "doc/TextStreamWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "io/MemoryStreams.h"

namespace rtfqdoc {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Accepts limit bytes, then fails every byte.
class LimitedStream : public VectorOutputStream {
public:
    explicit LimitedStream(std::size_t limit) : limit_(limit) {}
    // putByte returns -1 once limit bytes are held; writeBytes takes OutputStream's path, and the
    // failure test expects bulk writes to stop at the same limit.
    int putByte(int byte) override { return bytes.size() < limit_ ? VectorOutputStream::putByte(byte) : -1; }
    int writeBytes(const void* data, unsigned count) override { return OutputStream::writeBytes(data, count); }

private:
    std::size_t limit_;
};

TEST(TextStreamWriter, EncodesThePackedItems) {
    VectorOutputStream stream;
    TextStreamWriter writer(&stream);
    const std::uint8_t run[4] = {0xF0, 0xF1, 0xF2, 0xF3};
    const std::uint8_t paragraph[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::uint8_t table[128];
    for (int i = 0; i < 128; ++i) table[i] = static_cast<std::uint8_t>(i);

    // Tag 2, then 4, then the four values as big-endian 32-bit words.
    ASSERT_TRUE(writer.WriteDocumentHeader(1, 2, 3, 4));
    EXPECT_EQ(stream.bytes, (Bytes{2, 4, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}));
    stream.bytes.clear();
    // Tag 1, the length 0x0102 as two big-endian bytes, then the four format bytes.
    ASSERT_TRUE(writer.BeginRun(run, 0x0102));
    EXPECT_EQ(stream.bytes, (Bytes{1, 1, 2, 0xF0, 0xF1, 0xF2, 0xF3}));
    stream.bytes.clear();
    ASSERT_TRUE(writer.SetParagraphFormat(paragraph));
    EXPECT_EQ(stream.bytes, (Bytes{5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    stream.bytes.clear();
    // Font names carry a two-byte length, embedded zeros included; the colour table after it has a
    // one-byte length, 0x80 for 128.
    ASSERT_TRUE(writer.WriteFontNames("A\0Bc\0", 5));
    EXPECT_EQ(stream.bytes, (Bytes{3, 0, 5, 'A', 0, 'B', 'c', 0}));
    stream.bytes.clear();
    ASSERT_TRUE(writer.WriteColorTable(table, 128));
    ASSERT_EQ(stream.bytes.size(), 130u);
    EXPECT_EQ(stream.bytes[0], 0x40);
    EXPECT_EQ(stream.bytes[1], 0x80);
    EXPECT_EQ(stream.bytes[129], 127);
    stream.bytes.clear();
    ASSERT_TRUE(writer.PutWord(0x1234));
    EXPECT_EQ(stream.bytes, (Bytes{0x12, 0x34}));
}

TEST(TextStreamWriter, LogicalOperationsWriteNothing) {
    VectorOutputStream stream;
    TextStreamWriter writer(&stream);
    EXPECT_TRUE(writer.BeginDocument() && writer.SetBold(true) && writer.AddFont("x") &&
                writer.AddPicture(nullptr, "p", 1) && writer.WriteAttachment(1, richdoc::PictureAttachment, "a", 1) &&
                writer.EndParagraph() && writer.EndDocument());
    EXPECT_TRUE(stream.bytes.empty());
}

TEST(TextStreamWriter, StopsAtTheFirstFailedByte) {
    LimitedStream one(1);
    TextStreamWriter writer(&one);
    EXPECT_FALSE(writer.PutWord(0x1234));
    EXPECT_EQ(one.bytes, (Bytes{0x12}));

    LimitedStream three(3);
    TextStreamWriter runWriter(&three);
    const std::uint8_t run[4] = {};
    // Tag and length fill the three allowed bytes, so the format bytes are the first to fail;
    // seven bytes hold the whole head.
    EXPECT_FALSE(runWriter.BeginRun(run, 1));
    EXPECT_EQ(three.bytes.size(), 3u);

    LimitedStream enough(7);  // control: the whole run head fits
    TextStreamWriter fits(&enough);
    EXPECT_TRUE(fits.BeginRun(run, 1));
}

}  // namespace
}  // namespace rtfqdoc
