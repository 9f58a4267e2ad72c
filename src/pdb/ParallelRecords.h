#pragma once
#include <functional>

namespace rtfqdoc {

// Calls work(i) once for every i in [first, last), spread over the
// machine's cores when there are enough records to be worth it (records are
// independent, so the results do not depend on the order). work must be
// safe to call concurrently for different i. True when every call returned
// true; after a failure the remaining calls may or may not have run. An
// exception thrown by a call (running out of memory) stops the job like a
// failure and is rethrown on the calling thread once every call under way
// has returned. Works on the calling thread alone when no worker thread can
// be started, and in a process forked after the workers started, which has
// none of them. Calls from several threads at once take turns.
bool forEachRecord(unsigned first, unsigned last, const std::function<bool(unsigned)>& work);

// Starts the worker threads forEachRecord uses, if not started yet. Optional:
// a program that will compress or decompress calls it first thing, while it
// is still single-threaded, because starting a thread in a process whose
// other threads are running costs far more on some virtual machines (every
// new thread stack is a mapping change all running threads must see). The
// workers are never joined: they end with the process.
void startRecordWorkers();

}  // namespace rtfqdoc
