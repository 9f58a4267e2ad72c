/*
 * Tests for the output stream base class, whose writeBytes, writeString, writeWord and writeLong
 * are all built on putByte. RecordingStream shows exactly which values reach putByte.
 * FailingOutputStream, made with room for a given number of bytes, shows that composite writes
 * stop at the first refused byte and report failure. The category starts at 0 and setCategory
 * stores a new one.
 */
#include "io/OutputStream.h"

#include <gtest/gtest.h>

#include "support/FailingOutputStream.h"

namespace rtfqdoc {
namespace {

using test::FailingOutputStream;

// Records putByte calls so that the base class's loops are seen directly.
class RecordingStream : public OutputStream {
public:
    // Records every value and accepts it by returning it unchanged.
    int putByte(int byte) override {
        written.push_back(byte);
        return byte;
    }
    int flush() override { return 0; }
    std::vector<int> written;
};

TEST(OutputStreamTest, EmptyWritesReturnZeroWithoutTouchingTheStream) {
    RecordingStream stream;
    EXPECT_EQ(stream.writeBytes("abc", 0), 0);
    EXPECT_EQ(stream.writeString(""), 0);
    EXPECT_TRUE(stream.written.empty());
}

TEST(OutputStreamTest, BytesAboveSevenBitsArePassedAsTheirValueNotAsMinusOne) {
    RecordingStream stream;
    // \xFF in a plain char string may be negative, yet it must reach putByte as 255, since -1 is
    // the failure return.
    EXPECT_EQ(stream.writeString("a\xFF"), 2);
    const unsigned char block[] = {0x80, 0xFF};
    EXPECT_EQ(stream.writeBytes(block, 2), 2);
    EXPECT_EQ(stream.written, (std::vector<int>{'a', 255, 128, 255}));
}

TEST(OutputStreamTest, NumbersAreBigEndian) {
    RecordingStream stream;
    EXPECT_TRUE(stream.writeWord(0x1234));
    EXPECT_TRUE(stream.writeLong(0x89ABCDEF));
    EXPECT_EQ(stream.written, (std::vector<int>{0x12, 0x34, 0x89, 0xAB, 0xCD, 0xEF}));
}

TEST(OutputStreamTest, CompositeWritesStopAtTheFirstRefusedByte) {
    // writeWord with room for one byte: the second byte is never attempted.
    FailingOutputStream word(1);
    EXPECT_FALSE(word.writeWord(0xABCD));
    EXPECT_EQ(word.bytes, (std::vector<std::uint8_t>{0xAB}));
    FailingOutputStream number(3);
    EXPECT_FALSE(number.writeLong(0x01020304));
    EXPECT_EQ(number.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    FailingOutputStream block(2);
    // With room for two of four bytes, the block write returns -1 rather than a partial count, and
    // writeString then finds the stream full as well.
    EXPECT_EQ(block.writeBytes("abcd", 4), -1);
    EXPECT_EQ(block.writeString("xy"), -1);
    // Control: the same writes with room succeed with their counts.
    FailingOutputStream roomy(100);
    EXPECT_TRUE(roomy.writeWord(0xABCD));
    EXPECT_TRUE(roomy.writeLong(0x01020304));
    EXPECT_EQ(roomy.writeBytes("abcd", 4), 4);
    EXPECT_EQ(roomy.writeString("xy"), 2);
}

TEST(OutputStreamTest, SetCategoryStoresTheCategory) {
    RecordingStream stream;
    // A new stream's category is 0.
    EXPECT_EQ(stream.category(), 0);
    EXPECT_TRUE(stream.setCategory(7));
    EXPECT_EQ(stream.category(), 7);
}

}  // namespace
}  // namespace rtfqdoc
