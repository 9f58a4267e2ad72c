/*
 * Tests for the buffered file output stream. Bytes, blocks, strings and big-endian words must
 * reach the file in order. A stream with no file refuses writes, open empties an existing file and
 * fails on a folder, and a write error leaves the stream failed. Data is checked by reading the
 * file back after the stream is closed or destroyed, which must write out whatever is still
 * buffered.
 */
#include "io/FileOutputStream.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::readFile;
using test::TempFolder;

TEST(FileOutputStreamTest, WritesBytesBlocksAndTextToTheFile) {
    TempFolder folder;
    std::string path = folder.file("out.bin");
    {
        // The stream lives only in this scope, so it is destroyed before the file is read back and
        // must write out its buffered bytes on the way.
        FileOutputStream stream;
        ASSERT_TRUE(stream.open(path.c_str()));
        // 0x141 goes in, and only its low eight bits, 0x41, are written and returned.
        EXPECT_EQ(stream.putByte(0x141), 0x41);  // only the low eight bits
        EXPECT_EQ(stream.writeBytes("\0\xFF", 2), 2);
        EXPECT_EQ(stream.writeString("ok"), 2);
        EXPECT_EQ(stream.writeString(""), 0);
        // writeWord puts the high byte first, so 0x0102 becomes byte 1 followed by byte 2.
        EXPECT_TRUE(stream.writeWord(0x0102));
        EXPECT_EQ(stream.flush(), 0);
    }
    EXPECT_EQ(readFile(path), (std::vector<std::uint8_t>{0x41, 0, 0xFF, 'o', 'k', 1, 2}));
}

TEST(FileOutputStreamTest, BytesAndBlocksAcrossBufferEndsArriveInOrder) {
    TempFolder folder;
    std::string path = folder.file("out.bin");
    std::vector<std::uint8_t> expected;
    {
        FileOutputStream stream;
        ASSERT_TRUE(stream.open(path.c_str()));
        // Blocks smaller than, equal to and larger than the buffer, each
        // after single bytes that leave the buffer part full.
        for (std::size_t size : {std::size_t{1}, FileOutputStream::kBufferSize - 1, FileOutputStream::kBufferSize,
                                 3 * FileOutputStream::kBufferSize + 17}) {
            // Each round first writes one byte, so the buffer is part full when the block arrives.
            // Values cycle modulo 251 and 253 so that bytes arriving out of order differ from the
            // expected ones.
            const int byte = static_cast<int>(expected.size() % 251);
            ASSERT_EQ(stream.putByte(byte), byte);
            expected.push_back(static_cast<std::uint8_t>(byte));
            std::vector<std::uint8_t> block(size);
            for (std::size_t i = 0; i < size; ++i) block[i] = static_cast<std::uint8_t>((expected.size() + i) % 253);
            ASSERT_EQ(stream.writeBytes(block.data(), static_cast<unsigned>(size)), static_cast<int>(size));
            expected.insert(expected.end(), block.begin(), block.end());
            // position counts every accepted byte, whether still buffered or already written, so
            // after each round it equals the expected length.
            EXPECT_EQ(stream.position(), expected.size());
        }
        EXPECT_TRUE(stream.close());
    }
    EXPECT_EQ(readFile(path), expected);
}

TEST(FileOutputStreamTest, DetachedStreamRefusesEveryWrite) {
    FileOutputStream stream;
    EXPECT_EQ(stream.putByte('a'), -1);
    EXPECT_EQ(stream.writeBytes("ab", 2), -1);
    // A zero-length write succeeds with 0 even without a file, while any real write or flush
    // returns -1.
    EXPECT_EQ(stream.writeBytes("ab", 0), 0);
    EXPECT_EQ(stream.flush(), -1);
    // Closing a stream that never opened reports success.
    EXPECT_TRUE(stream.close());
}

TEST(FileOutputStreamTest, OpenTruncatesAndFailsOnAFolder) {
    TempFolder folder;
    std::string path = folder.file("out.bin");
    test::writeFile(path, {1, 2, 3});
    FileOutputStream stream;
    ASSERT_TRUE(stream.open(path.c_str()));
    EXPECT_TRUE(stream.close());
    // Opening the file emptied it: the three old bytes are gone after a close with nothing
    // written.
    EXPECT_TRUE(readFile(path).empty());
    EXPECT_FALSE(stream.open(folder.path().c_str()));
}

TEST(FileOutputStreamTest, WriteFailureOnAFullDeviceIsReported) {
    FileOutputStream stream;
    // Writes to /dev/full always fail as if the device were full, which provokes a write error
    // without filling a disk.
    ASSERT_TRUE(stream.open("/dev/full"));
    std::vector<std::uint8_t> block(1 << 16, 'x');
    bool failed = stream.writeBytes(block.data(), static_cast<unsigned>(block.size())) == -1;
    // The 64 KiB block may be written at once or held in the buffer, so the failure is accepted
    // from either writeBytes or flush.
    failed = stream.flush() == -1 || failed;
    EXPECT_TRUE(failed);
    EXPECT_TRUE(stream.failed());
    EXPECT_EQ(stream.putByte('x'), -1);  // the stream stays failed
    // close reports the earlier failure by returning false.
    EXPECT_FALSE(stream.close());
}

}  // namespace
}  // namespace rtfqdoc
