#include "pdb/ParallelRecords.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace rtfqdoc {

namespace {

// A thread costs tens of microseconds to start; a 4 KiB record takes about
// as long to compress, so each thread should have a few dozen at least.
constexpr unsigned kRecordsPerThread = 32;
// Records are handed out in small batches: few enough atomic operations,
// and still an even finish when records differ in cost.
constexpr unsigned kBatch = 4;
constexpr unsigned kMaxThreads = 16;

}  // namespace

bool forEachRecord(unsigned first, unsigned last, const std::function<bool(unsigned)>& work) {
    if (first >= last) return true;
    const unsigned count = last - first;
    std::atomic<unsigned> next{first};
    std::atomic<bool> ok{true};
    auto drain = [&] {
        while (ok.load(std::memory_order_relaxed)) {
            const unsigned start = next.fetch_add(kBatch, std::memory_order_relaxed);
            if (start >= last) return;
            const unsigned end = std::min(last, start + kBatch);
            for (unsigned i = start; i < end; ++i) {
                bool done = false;
                try {
                    done = work(i);
                } catch (...) {
                }
                if (!done) {
                    ok.store(false, std::memory_order_relaxed);
                    return;
                }
            }
        }
    };

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread is one of the workers.
    const unsigned workers = std::max(1u, std::min({cores, kMaxThreads, count / kRecordsPerThread}));
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    for (unsigned t = 1; t < workers; ++t) {
        try {
            threads.emplace_back(drain);
        } catch (const std::system_error&) {
            break;  // fewer threads, same result
        }
    }
    drain();
    for (std::thread& thread : threads) thread.join();
    return ok.load();
}

}  // namespace rtfqdoc
