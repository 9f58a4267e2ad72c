#pragma once

#include <memory>

#include "pdb/WorkerPool.h"

namespace rtfqdoc {

// Asks the C library to serve this process's buffers from one region backed
// by large pages where the system offers them on request (Linux with glibc);
// elsewhere does nothing. A conversion touches a few megabytes per megabyte
// of input exactly once, and on virtual machines the first touch of each
// 4 KiB page costs more than the work done in it. Call once, before the
// first large allocation. Changes no result, only speed; peak memory grows
// by at most one large page per buffer. Meant for a process that does one
// job and exits: freed memory is kept for reuse, not given back. Does
// nothing unless built with RTFQDOC_LARGE_PAGES.
void preferLargePages();

// A pool of record workers when the open input is a file large enough for
// its records to be worth sharing out, else none (the records are then
// worked on the calling thread). The workers hold off SIGINT, SIGTERM and
// SIGHUP for good, so that these reach the thread that writes the output
// and can remove its temporary file. Drivers call it once the input is open
// and before the work begins.
std::unique_ptr<WorkerPool> startWorkersForInput(int descriptor);

}  // namespace rtfqdoc
