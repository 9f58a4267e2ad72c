#include "pdb/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

namespace rtfqdoc {
namespace {

// Counts around the thresholds where workers are and are not woken.
constexpr unsigned kCounts[] = {0, 1, 3, 4, 5, 15, 16, 17, 31, 32, 33, 64, 1000, 5001};

// A pool of the machine's size, one of a single worker, and none (the
// calling thread alone) give the same answers.
struct Pools {
    WorkerPool machine;
    WorkerPool single{1};
    WorkerPool* each[3] = {&machine, &single, nullptr};
};

TEST(WorkerPool, CallsEveryIndexExactlyOnce) {
    Pools pools;
    for (WorkerPool* pool : pools.each) {
        for (unsigned count : kCounts) {
            std::vector<std::atomic<int>> calls(count + 7);
            EXPECT_TRUE(forEachRecord(pool, 7, 7 + count, [&](unsigned i) {
                calls[i].fetch_add(1);
                return true;
            })) << count;
            for (unsigned i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].load(), i < 7 ? 0 : 1) << count << " " << i;
        }
    }
}

TEST(WorkerPool, OneFailureFailsTheWhole) {
    Pools pools;
    for (WorkerPool* pool : pools.each) {
        for (unsigned count : kCounts) {
            if (count == 0) continue;
            for (unsigned bad : {0u, count / 2, count - 1}) {
                EXPECT_FALSE(forEachRecord(pool, 0, count, [bad](unsigned i) { return i != bad; }))
                    << count << " " << bad;
            }
        }
    }
}

// Whichever thread the call ran on, the exception reaches the caller intact
// rather than ending the process or passing for a plain failure.
TEST(WorkerPool, AnExceptionReachesTheCaller) {
    Pools pools;
    for (WorkerPool* pool : pools.each) {
        for (unsigned count : kCounts) {
            if (count == 0) continue;
            for (unsigned bad : {0u, count / 2, count - 1}) {
                EXPECT_THROW(forEachRecord(pool, 0, count,
                                           [bad](unsigned i) {
                                               if (i == bad) throw std::bad_alloc();
                                               return true;
                                           }),
                             std::bad_alloc)
                    << count << " " << bad;
            }
        }
        // And the pool still works afterwards.
        EXPECT_TRUE(forEachRecord(pool, 0, 1000, [](unsigned) { return true; }));
    }
}

// Jobs from several threads on one pool take turns; each sees its own calls.
TEST(WorkerPool, JobsFromSeveralThreadsTakeTurns) {
    WorkerPool pool;
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&pool, &wrong] {
            for (int round = 0; round < 50; ++round) {
                std::vector<std::atomic<int>> calls(200);
                const bool ok = pool.forEach(0, 200, [&calls](unsigned i) {
                    calls[i].fetch_add(1);
                    return true;
                });
                for (auto& call : calls)
                    if (!ok || call.load() != 1) wrong.fetch_add(1);
            }
        });
    }
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A pool ends its workers when it goes, whether they are still coming up,
// asleep, or have just finished a job; nothing hangs and nothing is left.
TEST(WorkerPool, EndsItsWorkersWhenItGoes) {
    for (int round = 0; round < 100; ++round) {
        WorkerPool pool(4);
        if (round % 2) {
            EXPECT_TRUE(pool.forEach(0, 64, [](unsigned) { return true; }));
        }
    }
}

}  // namespace
}  // namespace rtfqdoc
