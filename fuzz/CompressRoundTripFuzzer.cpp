// The PalmDOC compressor on any record's bytes: its output decompresses to
// the input, fits the bound it promises, and is byte for byte the output of
// the plain forward-scan reference compressor, since the files two
// implementations write must be identical.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "pdb/PalmDocCodec.h"
#include "support/ReferencePalmDocCompressor.h"

namespace {

[[noreturn]] void violated(const char* property) {
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > RTFQDOC_FUZZ_MAX_INPUT) return 0;
    // Exact sizes, so that the sanitizer sees any byte past them.
    auto input = std::make_unique<std::uint8_t[]>(size);
    std::memcpy(input.get(), data, size);
    const std::size_t bound = rtfqdoc::palmdocCompressBound(size);
    auto compressed = std::make_unique<std::uint8_t[]>(bound);
    const std::size_t length = rtfqdoc::palmdocCompress(input.get(), size, compressed.get());
    if (length == 0 || length > bound) violated("compressed length outside 1..bound");

    const auto reference = rtfqdoc::test::referencePalmDocCompress(input.get(), size);
    if (reference.size() != length || std::memcmp(reference.data(), compressed.get(), length) != 0) {
        violated("the compressor differs from the reference compressor");
    }

    auto restored = std::make_unique<std::uint8_t[]>(size);
    if (rtfqdoc::palmdocDecompress(compressed.get(), length, restored.get(), size) !=
            static_cast<std::ptrdiff_t>(size) ||
        std::memcmp(restored.get(), input.get(), size) != 0) {
        violated("decompressing the compressed bytes does not give the input");
    }
    return 0;
}
