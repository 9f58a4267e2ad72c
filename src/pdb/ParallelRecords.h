#pragma once
#include <functional>

namespace rtfqdoc {

// Calls work(i) once for every i in [first, last), spread over the
// machine's cores when there are enough records to be worth it (records are
// independent, so the results do not depend on the order). work must be
// safe to call concurrently for different i and must not throw; an
// exception counts as a failure. True when every call returned true; after
// a failure the remaining calls may or may not have run. Works on the
// calling thread alone when no worker thread can be started. Calls from
// several threads at once take turns.
bool forEachRecord(unsigned first, unsigned last, const std::function<bool(unsigned)>& work);

// Starts the worker threads forEachRecord uses, if not started yet. Optional:
// a program that will compress or decompress calls it first thing, while it
// is still single-threaded, because starting a thread in a process whose
// other threads are running costs far more on some virtual machines (every
// new thread stack is a mapping change all running threads must see). The
// workers are never joined: they end with the process.
void startRecordWorkers();

}  // namespace rtfqdoc
