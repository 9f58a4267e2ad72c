/*
 * Tests for PushbackReader, which reads bytes from an input stream chunk by chunk and lets the
 * caller push values back. A push-back inside a chunk only steps back over the chunk's previous
 * byte. At a chunk start, pushed values go onto a stack that keeps 32 of them.
 */
#include "io/PushbackReader.h"

#include <gtest/gtest.h>

#include "io/MemoryStreams.h"

namespace rtfqdoc {
namespace {

TEST(PushbackReaderTest, ExhaustedSourceYieldsMinusOneOnEveryRead) {
    MemoryInputStream empty("", 0);
    PushbackReader reader(empty);
    EXPECT_EQ(reader.next(), -1);
    EXPECT_EQ(reader.next(), -1);
}

TEST(PushbackReaderTest, ReadsAcrossChunksWithHighBytesAsTheirValue) {
    const std::uint8_t bytes[] = {'a', 0xFF, 'b', 0x80, 'c'};
    // The third argument limits each chunk to two bytes, so the five bytes are read across chunk
    // boundaries.
    MemoryInputStream source(bytes, sizeof bytes, 2);
    PushbackReader reader(source);
    std::vector<int> read;
    for (int byte; (byte = reader.next()) != -1;) read.push_back(byte);
    EXPECT_EQ(read, (std::vector<int>{'a', 255, 'b', 128, 'c'}));
}

TEST(PushbackReaderTest, PushBackInsideAChunkRereadsTheChunkByte) {
    std::string text = "xy";
    MemoryInputStream source(text);
    PushbackReader reader(source);
    EXPECT_EQ(reader.next(), 'x');
    EXPECT_EQ(reader.next(), 'y');
    reader.pushBack('Q');  // the value is not stored
    // The reader steps back one byte in its chunk, so 'y' comes again rather than 'Q'.
    EXPECT_EQ(reader.next(), 'y');
}

TEST(PushbackReaderTest, StackAtAChunkStartKeepsThirtyTwoValuesAndDropsTheRest) {
    std::string text = "z";
    MemoryInputStream source(text);
    PushbackReader reader(source);
    // 33 values are pushed before the first read. The stack keeps 32, so the last value, 32, is
    // dropped.
    for (int value = 0; value < 33; ++value) reader.pushBack(value);
    // Values come back last in, first out, and after them comes the source's own byte.
    for (int value = 31; value >= 0; --value) EXPECT_EQ(reader.next(), value);
    EXPECT_EQ(reader.next(), 'z');
    EXPECT_EQ(reader.next(), -1);
}

}  // namespace
}  // namespace rtfqdoc
