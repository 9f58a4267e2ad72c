#include "pdb/ParallelRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "support/ChildProcess.h"

namespace rtfqdoc {
namespace {

// Counts around the thresholds where threads are and are not started.
constexpr unsigned kCounts[] = {0, 1, 3, 4, 5, 31, 32, 33, 64, 1000, 5001};

TEST(ParallelRecordsTest, CallsEveryIndexExactlyOnce) {
    for (unsigned count : kCounts) {
        std::vector<std::atomic<int>> calls(count + 7);
        EXPECT_TRUE(forEachRecord(7, 7 + count, [&](unsigned i) {
            calls[i].fetch_add(1);
            return true;
        })) << count;
        for (unsigned i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].load(), i < 7 ? 0 : 1) << count << " " << i;
    }
}

TEST(ParallelRecordsTest, OneFailureOrExceptionFailsTheWhole) {
    for (unsigned count : kCounts) {
        if (count == 0) continue;
        for (unsigned bad : {0u, count / 2, count - 1}) {
            EXPECT_FALSE(forEachRecord(0, count, [bad](unsigned i) { return i != bad; })) << count << " " << bad;
            EXPECT_FALSE(forEachRecord(0, count, [bad](unsigned i) {
                if (i == bad) throw std::runtime_error("no");
                return true;
            })) << count << " " << bad;
        }
    }
}

TEST(ParallelRecordsTest, AForkedChildWorksWithoutTheParentsThreads) {
    startRecordWorkers();
    std::atomic<unsigned> calls{0};
    auto count = [&calls](unsigned) {
        calls.fetch_add(1);
        return true;
    };
    ASSERT_TRUE(forEachRecord(0, 1000, count));
    const test::ChildResult child = test::runInChild(
        [&]() {
            calls = 0;
            return forEachRecord(0, 1000, count) && calls == 1000 ? 0 : 1;
        },
        30);
    EXPECT_FALSE(child.killed) << "the child waited for threads it does not have";
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0);
}

}  // namespace
}  // namespace rtfqdoc
