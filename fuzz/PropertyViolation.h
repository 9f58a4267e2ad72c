#pragma once
#include <cstdio>
#include <cstdlib>

namespace rtfqdoc::fuzz {

// Ends the run the way a sanitizer finding does, so that libFuzzer keeps the
// input and the replay test fails on it.
[[noreturn]] inline void violated(const char* property) {
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}

}  // namespace rtfqdoc::fuzz
