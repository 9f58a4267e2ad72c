#include "pdb/ParallelRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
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

TEST(ParallelRecordsTest, OneFailureFailsTheWhole) {
    for (unsigned count : kCounts) {
        if (count == 0) continue;
        for (unsigned bad : {0u, count / 2, count - 1}) {
            EXPECT_FALSE(forEachRecord(0, count, [bad](unsigned i) { return i != bad; })) << count << " " << bad;
        }
    }
}

// Whichever thread the call ran on, the exception reaches the caller intact
// rather than ending the process or passing for a plain failure.
TEST(ParallelRecordsTest, AnExceptionReachesTheCaller) {
    for (unsigned count : kCounts) {
        if (count == 0) continue;
        for (unsigned bad : {0u, count / 2, count - 1}) {
            EXPECT_THROW(forEachRecord(0, count,
                                       [bad](unsigned i) {
                                           if (i == bad) throw std::bad_alloc();
                                           return true;
                                       }),
                         std::bad_alloc)
                << count << " " << bad;
        }
    }
    // And the pool still works afterwards.
    EXPECT_TRUE(forEachRecord(0, 1000, [](unsigned) { return true; }));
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

// A fork taken while the workers are in the middle of a job, holding the
// pool's locks at any moment, must leave the child free to run jobs of its
// own. The watchdog turns a deadlock into a failure. A lock is held for a
// moment at a time, so it takes hundreds of forks to land inside one.
TEST(ParallelRecordsTest, AChildForkedWhileWorkersAreBusyRunsItsOwnJobs) {
    startRecordWorkers();
    std::atomic<bool> stop{false};
    std::thread busy([&stop] {
        while (!stop.load()) {
            forEachRecord(0, 64, [](unsigned) { return true; });
        }
    });
    for (int round = 0; round < 500; ++round) {
        const test::ChildResult child = test::runInChild(
            [] {
                std::atomic<unsigned> calls{0};
                const bool ok = forEachRecord(0, 1000, [&calls](unsigned) {
                    calls.fetch_add(1);
                    return true;
                });
                return ok && calls == 1000 ? 0 : 1;
            },
            10);
        EXPECT_FALSE(child.killed) << "round " << round << ": the child deadlocked";
        EXPECT_TRUE(child.exited) << "round " << round;
        EXPECT_EQ(child.status, 0) << "round " << round;
        if (child.killed) break;
    }
    stop = true;
    busy.join();
}

}  // namespace
}  // namespace rtfqdoc
