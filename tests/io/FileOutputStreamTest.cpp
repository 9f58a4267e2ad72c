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
        FileOutputStream stream;
        ASSERT_TRUE(stream.open(path.c_str()));
        EXPECT_EQ(stream.putByte(0x141), 0x41);  // only the low eight bits
        EXPECT_EQ(stream.writeBytes("\0\xFF", 2), 2);
        EXPECT_EQ(stream.writeString("ok"), 2);
        EXPECT_EQ(stream.writeString(""), 0);
        EXPECT_TRUE(stream.writeWord(0x0102));
        EXPECT_EQ(stream.flush(), 0);
    }
    EXPECT_EQ(readFile(path), (std::vector<std::uint8_t>{0x41, 0, 0xFF, 'o', 'k', 1, 2}));
}

TEST(FileOutputStreamTest, DetachedStreamRefusesEveryWrite) {
    FileOutputStream stream;
    EXPECT_EQ(stream.putByte('a'), -1);
    EXPECT_EQ(stream.writeBytes("ab", 2), -1);
    EXPECT_EQ(stream.writeBytes("ab", 0), 0);
    EXPECT_EQ(stream.flush(), -1);
    EXPECT_TRUE(stream.close());
}

TEST(FileOutputStreamTest, OpenTruncatesAndFailsOnAFolder) {
    TempFolder folder;
    std::string path = folder.file("out.bin");
    test::writeFile(path, {1, 2, 3});
    FileOutputStream stream;
    ASSERT_TRUE(stream.open(path.c_str()));
    EXPECT_TRUE(stream.close());
    EXPECT_TRUE(readFile(path).empty());
    EXPECT_FALSE(stream.open(folder.path().c_str()));
}

TEST(FileOutputStreamTest, WriteFailureOnAFullDeviceIsReported) {
    FileOutputStream stream;
    ASSERT_TRUE(stream.open("/dev/full"));
    std::vector<std::uint8_t> block(1 << 16, 'x');
    bool failed = stream.writeBytes(block.data(), static_cast<unsigned>(block.size())) == -1;
    failed = stream.flush() == -1 || failed;
    EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace rtfqdoc
