#include "io/ReplacingFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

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

// A rewrite that is to replace only the file it read leaves whatever another
// writer made of the path since: a new file renamed over it or bytes
// written into it. Nothing of either writer is lost: the other's file is at
// the path, and the failed commit removes only its own temporary file.
TEST(ReplacingFileTest, ReplaceOnlyKeepsAFileAnotherWriterChangedMeanwhile) {
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> otherWriter;
        Bytes left;  // what the path holds after the commit
    };
    const Case cases[] = {
        {"control: nobody else writes", [](const TempFolder&) {}, {'n', 'e', 'w'}},
        {"another file renamed over it",
         [](const TempFolder& folder) {
             writeFile(folder.file("other"), {9, 9});
             ASSERT_EQ(std::rename(folder.file("other").c_str(), folder.file("book.pdb").c_str()), 0);
         },
         {9, 9}},
        {"bytes appended to it",
         [](const TempFolder& folder) {
             const int fd = ::open(folder.file("book.pdb").c_str(), O_WRONLY | O_APPEND);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(write(fd, "\x04", 1), 1);
             close(fd);
         },
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.file("book.pdb");
        writeFile(path, {1, 2, 3});
        const int read = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(read, 0);
        FileVersion version;
        ASSERT_TRUE(readFileVersion(read, version));
        close(read);

        ReplacingFile output;
        ASSERT_TRUE(output.open(path.c_str()));
        output.replaceOnly(version);
        EXPECT_EQ(output.stream().writeBytes("new", 3), 3);
        c.otherWriter(folder);
        const bool replaced = c.left == Bytes{'n', 'e', 'w'};
        EXPECT_EQ(output.commit(), replaced);
        EXPECT_EQ(output.changedMeanwhile(), !replaced);
        EXPECT_EQ(readFile(path), c.left);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"book.pdb"});
    }
}

}  // namespace
}  // namespace rtfqdoc
