/*
 * Walks a RecordInputStream over two bytes through reading, stepping back, peeking, reaching the
 * end and rewinding; 0xFF comes back as 255, never as the -1 that means no byte.
 */
#include "pdb/RecordInputStream.h"

#include <gtest/gtest.h>

namespace rtfqdoc {
namespace {

TEST(RecordInputStreamTest, ReadsTheRecordBytesOneAtATime) {
    std::vector<std::uint8_t> bytes = {'a', 0xFF};
    RecordInputStream stream(bytes);
    EXPECT_EQ(stream.ungetByte('x'), -1);  // nothing read yet
    EXPECT_EQ(stream.getByte(), 'a');
    EXPECT_EQ(stream.ungetByte('x'), 'x');  // steps back; 'x' is not stored
    EXPECT_EQ(stream.peekByte(), 'a');
    EXPECT_EQ(stream.getByte(), 'a');
    EXPECT_FALSE(stream.atEnd());
    EXPECT_EQ(stream.getByte(), 0xFF);
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(stream.getByte(), -1);
    const std::uint8_t* data = nullptr;
    unsigned length = 5;
    // Once the end is reached, readChunk returns 0.
    EXPECT_EQ(stream.readChunk(data, length), 0u);
    stream.rewind();
    EXPECT_EQ(stream.getByte(), 'a');
}

}  // namespace
}  // namespace rtfqdoc
