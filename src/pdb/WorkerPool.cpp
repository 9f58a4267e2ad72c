#include "pdb/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <exception>

#ifdef RTFQDOC_THREADS
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#endif

namespace rtfqdoc {

namespace {

// Records are handed out in small batches: few enough atomic operations,
// and still an even finish when records differ in cost.
constexpr unsigned kBatch = 4;

struct Job {
    Job(const std::function<bool(unsigned)>& task, unsigned first, unsigned end)
        : work(&task), next(first), last(end) {}

    const std::function<bool(unsigned)>* work;
    std::atomic<unsigned> next;
    unsigned last;
    std::atomic<bool> ok{true};
    // The first exception a call threw, kept for the caller to rethrow: a
    // worker thread has no one to report to, and an exception leaving it
    // would end the process.
    std::atomic<bool> threw{false};
    std::exception_ptr exception;
    // Workers inside drain; guarded by the pool's mutex.
    unsigned active = 0;

    void drain() {
        while (ok.load(std::memory_order_relaxed)) {
            const unsigned start = next.fetch_add(kBatch, std::memory_order_relaxed);
            if (start >= last) return;
            const unsigned end = std::min(last, start + kBatch);
            for (unsigned i = start; i < end; ++i) {
                bool done = false;
                try {
                    done = (*work)(i);
                } catch (...) {
                    if (!threw.exchange(true)) exception = std::current_exception();
                }
                if (!done) {
                    ok.store(false, std::memory_order_relaxed);
                    return;
                }
            }
        }
    }

    // Once every call that was started has returned.
    bool result() const {
        if (exception) std::rethrow_exception(exception);
        return ok.load();
    }
};

bool runOnCaller(unsigned first, unsigned last, const std::function<bool(unsigned)>& work) {
    Job job(work, first, last);
    job.drain();
    return job.result();
}

}  // namespace

#ifdef RTFQDOC_THREADS

namespace {
constexpr unsigned kMaxWorkers = 15;
// A 4 KiB record takes tens of microseconds to compress; fewer records than
// this are done on the calling thread, where waking workers would cost more
// than it saves.
constexpr unsigned kRecordsWorthSharing = 16;
}  // namespace

// Workers that sleep between jobs until the pool ends.
class WorkerPool::Threads {
public:
    explicit Threads(unsigned wanted) {
        // Only the launcher adds to the list, and room for every worker is
        // made first: a thread started is never dropped for want of memory.
        workers_.reserve(wanted);
        launcher_ = std::thread([this, wanted] { launch(wanted); });
    }

    ~Threads() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        launcher_.join();
        for (std::thread& worker : workers_) worker.join();
    }

    bool run(unsigned first, unsigned last, const std::function<bool(unsigned)>& work) {
        Job job(work, first, last);
        std::lock_guard<std::mutex> turn(runMutex_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            ++generation_;
        }
        wake_.notify_all();
        job.drain();
        // The caller has seen every record handed out: it waits only for the
        // workers still inside a batch, not for those yet to wake, which
        // will find no job.
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = nullptr;
        finished_.wait(lock, [&job] { return job.active == 0; });
        return job.result();
    }

private:
    bool stopping() {
        std::lock_guard<std::mutex> lock(mutex_);
        return stopping_;
    }

    // Starting a thread can take a while on a virtual machine; the pool's
    // creator goes back to its work at once and workers join in as they
    // come up.
    void launch(unsigned wanted) {
        for (unsigned t = 1; t < wanted && !stopping(); ++t) {
            try {
                workers_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                break;  // fewer workers, same results
            }
        }
        serve();
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        // A worker that comes up while a job runs waits for the next one.
        std::uint64_t seen = generation_;
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            Job* job = job_;
            if (!job) continue;  // finished before this worker woke
            ++job->active;
            lock.unlock();
            job->drain();
            lock.lock();
            if (--job->active == 0) finished_.notify_one();
        }
    }

    std::mutex runMutex_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    Job* job_ = nullptr;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
    std::thread launcher_;
    std::vector<std::thread> workers_;
};

WorkerPool::WorkerPool(unsigned threads) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned wanted = threads != 0 ? threads : std::min(cores - 1, kMaxWorkers);
    if (wanted == 0) return;
    try {
        threads_ = std::make_unique<Threads>(wanted);
    } catch (const std::system_error&) {
        // No worker at all: every job runs on its caller.
    }
}

WorkerPool::~WorkerPool() = default;

bool WorkerPool::forEach(unsigned first, unsigned last, const std::function<bool(unsigned)>& work) {
    if (first >= last) return true;
    if (threads_ && last - first >= kRecordsWorthSharing) return threads_->run(first, last, work);
    return runOnCaller(first, last, work);
}

#else

// Built without threads: a pool is a name for the calling thread.
class WorkerPool::Threads {};

WorkerPool::WorkerPool(unsigned) {}

WorkerPool::~WorkerPool() = default;

bool WorkerPool::forEach(unsigned first, unsigned last, const std::function<bool(unsigned)>& work) {
    if (first >= last) return true;
    return runOnCaller(first, last, work);
}

#endif

bool forEachRecord(WorkerPool* workers, unsigned first, unsigned last, const std::function<bool(unsigned)>& work) {
    if (workers) return workers->forEach(first, last, work);
    if (first >= last) return true;
    return runOnCaller(first, last, work);
}

}  // namespace rtfqdoc
