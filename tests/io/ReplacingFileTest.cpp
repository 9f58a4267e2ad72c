#include "io/ReplacingFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

mode_t modeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Both ways of committing leave the whole new file, with the replaced file's
// permission bits, and nothing else in the folder.
TEST(ReplacingFileTest, CommitReplacesTheFileWholeWithOrWithoutSync) {
    for (const auto durability : {ReplacingFile::Durability::Synced, ReplacingFile::Durability::Unsynced}) {
        SCOPED_TRACE(durability == ReplacingFile::Durability::Synced ? "synced" : "unsynced");
        TempFolder folder;
        const std::string path = folder.file("out.pdb");
        writeFile(path, {1, 2, 3});
        chmod(path.c_str(), 0640);
        ReplacingFile output;
        ASSERT_TRUE(output.open(path.c_str()));
        EXPECT_EQ(output.stream().writeBytes("new", 3), 3);
        EXPECT_EQ(readFile(path), (std::vector<std::uint8_t>{1, 2, 3}));  // untouched until the commit
        ASSERT_TRUE(output.commit(durability));
        EXPECT_EQ(readFile(path), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
        EXPECT_EQ(modeOf(path), 0640u);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.pdb"});
    }
}

TEST(ReplacingFileTest, AnUncommittedFileLeavesTheOldOneAndNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.file("out.pdb");
    writeFile(path, {1, 2, 3});
    {
        ReplacingFile output;
        ASSERT_TRUE(output.open(path.c_str()));
        EXPECT_EQ(output.stream().writeBytes("new", 3), 3);
        EXPECT_EQ(folder.entries().size(), 2u);
    }
    EXPECT_EQ(readFile(path), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.pdb"});
}

}  // namespace
}  // namespace rtfqdoc
