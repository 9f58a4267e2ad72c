#include "AllocationWatch.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t largest = 0;
}

void* operator new(std::size_t size) {
    if (size > largest) largest = size;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The library's temporary buffers (std::stable_sort's among them) come from
// the nothrow form and go back through the plain delete: both must be ours,
// or the sanitizer sees memory from its own new handed to free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (size > largest) largest = size;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace rtfqdoc::test {
std::size_t largestAllocation() { return largest; }
void resetLargestAllocation() { largest = 0; }
}  // namespace rtfqdoc::test
