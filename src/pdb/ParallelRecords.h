#pragma once
#include <functional>

namespace rtfqdoc {

// Calls work(i) once for every i in [first, last), spread over the
// machine's cores when there are enough records to be worth a thread
// (records are independent, so the results do not depend on the order).
// work must be safe to call concurrently for different i and must not
// throw; an exception counts as a failure. True when every call returned
// true; after a failure the remaining calls may or may not have run.
// Works on the calling thread alone when no thread can be started.
bool forEachRecord(unsigned first, unsigned last, const std::function<bool(unsigned)>& work);

}  // namespace rtfqdoc
