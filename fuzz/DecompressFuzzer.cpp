// The PalmDOC decompressor alone, on arbitrary bytes with the record limit.
// Beyond staying in bounds, a successful result must be reproducible with a
// limit of exactly its length and must fail with one byte less.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "pdb/PalmDocCodec.h"

namespace {

constexpr std::size_t kRecordLimit = 4096;

[[noreturn]] void violated(const char* property) {
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > RTFQDOC_FUZZ_MAX_INPUT) return 0;
    // Buffers of the exact sizes, so that the sanitizer sees any byte read or
    // written past them.
    auto input = std::make_unique<std::uint8_t[]>(size);
    if (size > 0) std::memcpy(input.get(), data, size);
    auto output = std::make_unique<std::uint8_t[]>(kRecordLimit);
    const std::ptrdiff_t length = rtfqdoc::palmdocDecompress(input.get(), size, output.get(), kRecordLimit);
    if (length < 0) return 0;
    if (size == 0) violated("empty input decompressed");
    if (static_cast<std::size_t>(length) > kRecordLimit) violated("result longer than the limit");

    auto exact = std::make_unique<std::uint8_t[]>(length);
    if (rtfqdoc::palmdocDecompress(input.get(), size, exact.get(), length) != length ||
        std::memcmp(exact.get(), output.get(), length) != 0) {
        violated("a limit of exactly the result length gives another result");
    }
    if (length > 0 && rtfqdoc::palmdocDecompress(input.get(), size, exact.get(), length - 1) >= 0) {
        violated("a limit one byte short of the result succeeded");
    }
    return 0;
}
