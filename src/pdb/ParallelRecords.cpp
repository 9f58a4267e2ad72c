#include "pdb/ParallelRecords.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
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

// Worker threads that sleep between jobs and live until the program ends.
//
// A child forked from the process has none of the threads, and a lock one
// of them held at the fork stays locked in the child for good: the child
// therefore never touches the pool's locks, and works alone.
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
        if (forkedChild()) return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (owner_.load() != 0) return;
        owner_.store(getpid());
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
        if (forkedChild()) return runOnCaller(first, last, work);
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
    Workers() = default;

    // True in a process forked after the workers were started.
    bool forkedChild() const {
        const pid_t owner = owner_.load();
        return owner != 0 && owner != getpid();
    }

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
        // A worker that comes up while a job runs waits for the next one.
        std::uint64_t seen = generation_;
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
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
    // The process that started the workers; 0 until then. Read without a
    // lock, so that a forked child can tell it is one without taking any.
    std::atomic<pid_t> owner_{0};
};

}  // namespace

void startRecordWorkers() { Workers::instance().start(); }

bool forEachRecord(unsigned first, unsigned last, const std::function<bool(unsigned)>& work) {
    if (first >= last) return true;
    if (last - first >= kRecordsWorthSharing) return Workers::instance().run(first, last, work);
    return runOnCaller(first, last, work);
}

}  // namespace rtfqdoc
