/*
 * Checks that readFileDates gives a file's dates counted from 1904, the same whether the file is
 * named by path or by an open descriptor, and that a missing file makes it return false without
 * touching the dates passed in.
 */
#include "app/FileDates.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pdb/PalmHeader.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

TEST(FileDatesTest, DatesCountFrom1904ByPathAndByDescriptor) {
    test::TempFolder folder;
    std::string path = folder.file("dated");
    // The file clock read before the write and after the utimensat bounds any birth time the file
    // system records for it.
    std::int64_t before = folder.fileClockNow().earliest;
    test::writeFile(path, {1});
    // Access and modification times are both set to 1000000000 seconds after 1970, so the expected
    // modified date is known exactly.
    timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    std::int64_t after = folder.fileClockNow().latest;

    FileDates byPath, byDescriptor;
    ASSERT_TRUE(readFileDates(path.c_str(), byPath));
    int descriptor = open(path.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    EXPECT_TRUE(readFileDates(descriptor, byDescriptor));
    close(descriptor);

    EXPECT_EQ(byPath.modified, 1000000000u + kPalmEpochOffset);
    // The birth time where the file system has one (the file was made just
    // now), else the modification time.
    std::int64_t created = byPath.created - kPalmEpochOffset;
    EXPECT_TRUE(created == 1000000000 || (created >= before && created <= after))
        << created << " not in " << before << ".." << after;
    EXPECT_EQ(byDescriptor.created, byPath.created);
    EXPECT_EQ(byDescriptor.modified, byPath.modified);
}

TEST(FileDatesTest, MissingFileLeavesTheDatesAlone) {
    test::TempFolder folder;
    // 7 and 8 serve only to show that nothing was written over them.
    FileDates dates{7, 8};
    EXPECT_FALSE(readFileDates(folder.file("missing").c_str(), dates));
    EXPECT_EQ(dates.created, 7u);
    EXPECT_EQ(dates.modified, 8u);
}

}  // namespace
}  // namespace rtfqdoc
