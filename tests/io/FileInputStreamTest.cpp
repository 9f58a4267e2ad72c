/*
 * Tests for the file-backed input stream: byte reads that return -1 at the end, one-byte pushback,
 * chunked reads from the stream's own 64 KiB buffer, open failures and read errors that stick.
 * Each test writes its input into a temporary folder first, except the read-error test, which
 * opens the process's own memory file. Together they show that atEnd turns true only after a read
 * has run into the end, that rewind clears it, and that a closed or failed stream reads as ended.
 */
#include "io/FileInputStream.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::TempFolder;
using test::writeFile;

// The file holds 0xFF so that a high byte is seen coming back as 255, which is distinct from the
// -1 end marker.
TEST(FileInputStreamTest, AtEndTurnsTrueOnlyAfterAReadRunsIntoTheEnd) {
    TempFolder folder;
    std::string path = folder.file("in.bin");
    writeFile(path, {'a', 0xFF});
    FileInputStream stream;
    ASSERT_TRUE(stream.open(path.c_str()));
    EXPECT_EQ(stream.getByte(), 'a');
    EXPECT_EQ(stream.getByte(), 0xFF);
    // Both bytes are consumed, yet atEnd is still false because no read has run into the end yet.
    EXPECT_FALSE(stream.atEnd());
    // A peek that hits the end is enough to set atEnd, even though it consumes nothing.
    EXPECT_EQ(stream.peekByte(), -1);
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(stream.getByte(), -1);
    // rewind goes back to the first byte and clears the end state, so the same stream can be read
    // again.
    stream.rewind();
    EXPECT_FALSE(stream.atEnd());
    EXPECT_EQ(stream.peekByte(), 'a');
    EXPECT_EQ(stream.getByte(), 'a');
}

TEST(FileInputStreamTest, UngetByteRefusesMinusOne) {
    TempFolder folder;
    std::string path = folder.file("in.bin");
    writeFile(path, {'a', 'b'});
    FileInputStream stream;
    ASSERT_TRUE(stream.open(path.c_str()));
    EXPECT_EQ(stream.getByte(), 'a');
    // -1 is the end marker, so pushing it back is refused and reported as -1. A real byte is
    // accepted and returned as given.
    EXPECT_EQ(stream.ungetByte(-1), -1);
    EXPECT_EQ(stream.ungetByte('z'), 'z');
    // The pushed-back byte comes before the rest of the file and stands in for 'a' rather than
    // restoring it.
    EXPECT_EQ(stream.getByte(), 'z');
    EXPECT_EQ(stream.getByte(), 'b');
}

TEST(FileInputStreamTest, ChunksAre64KiBFromTheStreamsOwnBuffer) {
    TempFolder folder;
    std::string path = folder.file("in.bin");
    // Ten bytes past one chunk force a second, short chunk. Each byte is its index modulo 256, so
    // an offset error shows up as a wrong value.
    std::vector<std::uint8_t> data(FileInputStream::kChunkSize + 10);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    writeFile(path, data);
    FileInputStream stream;
    ASSERT_TRUE(stream.open(path.c_str()));
    const std::uint8_t* chunk = nullptr;
    unsigned length = 0;
    // readChunk returns the same count it stores in length, and chunk points into the stream's own
    // buffer.
    EXPECT_EQ(stream.readChunk(chunk, length), FileInputStream::kChunkSize);
    EXPECT_EQ(length, FileInputStream::kChunkSize);
    EXPECT_TRUE(std::equal(chunk, chunk + length, data.begin()));
    EXPECT_EQ(stream.readChunk(chunk, length), 10u);
    // chunk[9] is the last of the ten remaining bytes, so the second chunk starts exactly where
    // the first one ended.
    EXPECT_EQ(chunk[9], data.back());
    EXPECT_EQ(stream.readChunk(chunk, length), 0u);
    EXPECT_EQ(length, 0u);
}

TEST(FileInputStreamTest, OpenFailsForMissingFilesAndFolders) {
    TempFolder folder;
    FileInputStream stream;
    EXPECT_FALSE(stream.open(folder.file("missing").c_str()));
    // A folder is refused at open, just like a missing file.
    EXPECT_FALSE(stream.open(folder.path().c_str()));
    // A closed stream reads nothing.
    EXPECT_EQ(stream.getByte(), -1);
    EXPECT_TRUE(stream.atEnd());
    // Control: an empty file opens and is simply at its end after a read.
    std::string path = folder.file("empty");
    writeFile(path, {});
    EXPECT_TRUE(stream.open(path.c_str()));
    EXPECT_EQ(stream.getByte(), -1);
}

// Reading a process's own memory at address 0 fails with EIO: a read error
// on a file that opens fine. The failure is remembered, and nothing is read
// after it; a file read to its end is no failure.
TEST(FileInputStreamTest, AFailedReadIsRememberedAndEndsTheInput) {
    FileInputStream stream;
    if (!stream.open("/proc/self/mem")) GTEST_SKIP() << "needs /proc/self/mem to provoke a read error";
    const std::uint8_t* chunk = nullptr;
    unsigned length = 0;
    EXPECT_EQ(stream.readChunk(chunk, length), 0u);
    EXPECT_TRUE(stream.failed());
    EXPECT_EQ(stream.error(), EIO);
    // After the failure, getByte gives -1 and atEnd is true, so a failed stream looks ended to
    // byte readers and only failed() tells the two cases apart.
    EXPECT_EQ(stream.getByte(), -1);
    EXPECT_TRUE(stream.atEnd());
    // close keeps the failure flag, so it can still be checked after closing.
    stream.close();
    EXPECT_TRUE(stream.failed());

    TempFolder folder;
    const std::string path = folder.file("in.bin");
    writeFile(path, {'a', 'b'});
    // Opening a new file clears both the failure and its error code.
    ASSERT_TRUE(stream.open(path.c_str()));
    EXPECT_FALSE(stream.failed());
    EXPECT_EQ(stream.readChunk(chunk, length), 2u);
    // Reading a file to its end is not a failure: failed stays false and error stays 0.
    EXPECT_EQ(stream.readChunk(chunk, length), 0u);
    EXPECT_EQ(stream.getByte(), -1);
    EXPECT_FALSE(stream.failed());
    EXPECT_EQ(stream.error(), 0);
}

}  // namespace
}  // namespace rtfqdoc
