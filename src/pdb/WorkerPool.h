#pragma once
// Installed beside rtfqdoc.h: includes nothing of the project.
#include <functional>
#include <memory>

namespace rtfqdoc {

// Worker threads that compress and decompress a database's records, for
// whoever creates the pool and hands it to the jobs (lz4's programs keep
// their thread pool the same way). Nothing in the library creates one: a
// job given none works on its calling thread.
//
// The workers inherit the signal mask of the thread that creates the pool:
// a program that handles signals on its main thread holds them off while it
// creates the pool. Built without threads (RTFQDOC_THREADS off), a pool has
// no workers and every job runs on its caller.
class WorkerPool {
public:
    // Up to threads workers besides the caller (0: one fewer than the
    // machine's cores, at most 15). One launcher thread starts them, so the
    // constructor returns at once and workers join jobs as they come up; a
    // worker the system refuses is simply missing, with the same results.
    explicit WorkerPool(unsigned threads = 0);
    // Waits for the workers to finish and ends them. No job may be running.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Calls work(i) once for every i in [first, last), on the workers and
    // the calling thread together when there are enough records to be worth
    // it (records are independent, so the results do not depend on the
    // order). work must be safe to call concurrently for different i. True
    // when every call returned true; after a failure the remaining calls may
    // or may not have run. An exception thrown by a call (running out of
    // memory) stops the job like a failure and is rethrown on the calling
    // thread once every call under way has returned. Jobs from several
    // threads at once take turns.
    bool forEach(unsigned first, unsigned last, const std::function<bool(unsigned)>& work);

private:
    class Threads;
    std::unique_ptr<Threads> threads_;
};

// forEach on workers when given, else on the calling thread alone.
bool forEachRecord(WorkerPool* workers, unsigned first, unsigned last, const std::function<bool(unsigned)>& work);

}  // namespace rtfqdoc
