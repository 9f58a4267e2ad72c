/*
 * Tests for the input stream base class and its free helpers: big-endian readWord and readLong,
 * readBytes, appendBytes and skipBytes. ByteSource supplies bytes only through getByte, so its
 * block reads go through the base class's byte loop, and they must match those of
 * MemoryInputStream. The helpers return false when the input ends before the requested count.
 */
#include "io/InputStream.h"

#include <gtest/gtest.h>

#include "io/MemoryStreams.h"

namespace rtfqdoc {
namespace {

// Only getByte: exercises the base class's readBytes loop.
class ByteSource : public InputStream {
public:
    // Takes the bytes by value and moves them in. Reading starts at the first byte.
    explicit ByteSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // Returns each byte as 0 to 255 and returns -1 once position_ reaches the end.
    int getByte() override { return position_ < bytes_.size() ? bytes_[position_++] : -1; }
    int ungetByte(int) override { return -1; }
    // Returns zero and sets length to zero, so no chunk is ever offered.
    unsigned readChunk(const std::uint8_t*&, unsigned& length) override { return length = 0; }
    void rewind() override { position_ = 0; }
    bool atEnd() override { return position_ >= bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

TEST(InputStreamTest, NumbersAreReadBigEndianAndFailWhenCutShort) {
    // The first two bytes read as the word 0x1234 and the next four as the long 0x89ABCDEF. That
    // leaves only 0x01, too few bytes for another word.
    const std::uint8_t bytes[] = {0x12, 0x34, 0x89, 0xAB, 0xCD, 0xEF, 0x01};
    MemoryInputStream stream(bytes, sizeof bytes);
    std::uint16_t word = 0;
    std::uint32_t number = 0;
    ASSERT_TRUE(readWord(stream, word));
    ASSERT_TRUE(readLong(stream, number));
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(number, 0x89ABCDEFu);
    EXPECT_FALSE(readWord(stream, word));  // one byte left
    MemoryInputStream three(bytes, 3);
    // Three bytes are one short of a long, so readLong fails.
    EXPECT_FALSE(readLong(three, number));
}

TEST(InputStreamTest, BlockReadsMatchByteReadsAndStopAtTheEnd) {
    std::vector<std::uint8_t> data = {1, 2, 0xFF, 4, 5};
    ByteSource bytewise(data);
    MemoryInputStream block(data.data(), data.size());
    for (InputStream* stream : {static_cast<InputStream*>(&bytewise), static_cast<InputStream*>(&block)}) {
        std::uint8_t out[8] = {};
        EXPECT_EQ(stream->readBytes(out, 2), 2u);
        // Asking for 8 bytes when 3 remain returns 3. The 0xFF among them checks that a high byte
        // is not mistaken for the end.
        EXPECT_EQ(stream->readBytes(out + 2, 8), 3u);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + 5), data);
        EXPECT_TRUE(stream->atEnd());
        EXPECT_EQ(stream->readBytes(out, 1), 0u);
    }
}

TEST(InputStreamTest, AppendAndSkipReportWhetherEveryByteWasThere) {
    std::vector<std::uint8_t> data(100000);
    // Each byte is i*7 modulo 256, so a block-boundary error shows up as a wrong value.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    MemoryInputStream stream(data.data(), data.size());
    std::vector<std::uint8_t> out = {9};
    EXPECT_TRUE(skipBytes(stream, 10));
    EXPECT_TRUE(appendBytes(stream, out, 70000));  // crosses a block boundary
    ASSERT_EQ(out.size(), 70001u);
    EXPECT_EQ(out[0], 9);
    EXPECT_TRUE(std::equal(out.begin() + 1, out.end(), data.begin() + 10));
    // A count far beyond the input (as a damaged length gives) takes what is
    // there and reports the shortfall without reserving for the count.
    EXPECT_FALSE(appendBytes(stream, out, UINT64_MAX));
    // out keeps its leading 9 and gains every byte after the 10 that were skipped.
    EXPECT_EQ(out.size(), 1u + data.size() - 10);
    // A capacity under four times the input shows that no room was reserved for UINT64_MAX bytes.
    EXPECT_LT(out.capacity(), 4 * data.size());
    MemoryInputStream shortStream(data.data(), 5);
    EXPECT_FALSE(skipBytes(shortStream, 6));
}

}  // namespace
}  // namespace rtfqdoc
