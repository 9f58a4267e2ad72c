#pragma once
#include <cstddef>

namespace rtfqdoc::test {

// The largest single operator new request since the last reset, to show that
// a hostile length is not allocated up front. Counts every allocation of the
// test program.
std::size_t largestAllocation();
void resetLargestAllocation();

}  // namespace rtfqdoc::test
