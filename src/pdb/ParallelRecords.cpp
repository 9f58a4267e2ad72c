#include "pdb/ParallelRecords.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include <signal.h>
#include <unistd.h>

namespace rtfqdoc {

namespace {

// A 4 KiB record takes tens of microseconds to compress; fewer records than
// this are done on the calling thread, where waking workers would cost more
// than it saves.
constexpr unsigned kRecordsWorthSharing = 16;
// Records are handed out in small batches: few enough atomic operations,
// and still an even finish when records differ in cost.
constexpr unsigned kBatch = 4;
constexpr unsigned kMaxWorkers = 15;

struct Job {
    Job(const std::function<bool(unsigned)>& work, unsigned first, unsigned last)
        : work(&work), next(first), last(last) {}

    const std::function<bool(unsigned)>* work;
    std::atomic<unsigned> next;
    unsigned last;
    std::atomic<bool> ok{true};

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
                }
                if (!done) {
                    ok.store(false, std::memory_order_relaxed);
                    return;
                }
            }
        }
    }
};

bool runOnCaller(unsigned first, unsigned last, const std::function<bool(unsigned)>& work) {
    Job job(work, first, last);
    job.drain();
    return job.ok.load();
}

// Worker threads that sleep between jobs and live until the program ends.
class Workers {
public:
    // Never destroyed: the threads end with the process. Waking and joining
    // them, and the kernel returning each stack, cost a short conversion
    // about a millisecond on its way out, to no one's benefit.
    static Workers& instance() {
        static Workers* const workers = new Workers;
        return *workers;
    }

    void start() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (started_) return;
        started_ = true;
        owner_ = getpid();
        // The workers hold off the termination signals (they inherit the
        // mask), so these always reach the caller's thread, which may defer
        // them around a step that must not be cut in half.
        sigset_t held;
        sigset_t previous;
        sigemptyset(&held);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &previous);
        // One thread starts the others, so the caller goes back to its work
        // at once; workers join in as they come up.
        try {
            std::thread([this] { launch(); }).detach();
        } catch (const std::system_error&) {
            // No worker at all: every job runs on its caller.
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }

    bool run(unsigned first, unsigned last, const std::function<bool(unsigned)>& work) {
        start();
        // A child forked after the start has none of the threads.
        if (getpid() != owner_) return runOnCaller(first, last, work);
        Job job(work, first, last);
        std::lock_guard<std::mutex> turn(runMutex_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            ++generation_;
            busy_ = workers_;
        }
        wake_.notify_all();
        job.drain();
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
        return job.ok.load();
    }

private:
    Workers() = default;

    void launch() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned wanted = std::min(cores - 1, kMaxWorkers);
        for (unsigned t = 1; t < wanted; ++t) {
            try {
                std::thread([this] { serve(); }).detach();
            } catch (const std::system_error&) {
                break;  // fewer workers, same results
            }
        }
        if (wanted > 0) serve();
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        // A worker that comes up while a job runs waits for the next one:
        // the running job counted only the workers there when it began.
        std::uint64_t seen = generation_;
        ++workers_;
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            Job* job = job_;
            lock.unlock();
            job->drain();
            lock.lock();
            if (--busy_ == 0) finished_.notify_one();
        }
    }

    std::mutex runMutex_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    unsigned workers_ = 0;  // serving, the launcher included
    Job* job_ = nullptr;
    std::uint64_t generation_ = 0;
    unsigned busy_ = 0;
    pid_t owner_ = 0;
    bool started_ = false;
};

}  // namespace

void startRecordWorkers() { Workers::instance().start(); }

bool forEachRecord(unsigned first, unsigned last, const std::function<bool(unsigned)>& work) {
    if (first >= last) return true;
    if (last - first >= kRecordsWorthSharing) return Workers::instance().run(first, last, work);
    return runOnCaller(first, last, work);
}

}  // namespace rtfqdoc
