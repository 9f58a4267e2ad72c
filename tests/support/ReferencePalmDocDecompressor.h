#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The PalmDOC decompressor written token by token as it is defined, one
// byte at a time, with every check before every write. The oracle the fast
// decompressor is compared against on well-formed and malformed data.
namespace rtfqdoc::test {

inline std::optional<std::vector<std::uint8_t>> referencePalmDocDecompress(const std::uint8_t* d, std::size_t k,
                                                                          std::size_t limit) {
    if (k == 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    while (i < k) {
        if (out.size() >= limit) return std::nullopt;
        const std::uint8_t b = d[i++];
        if (b >= 0x01 && b <= 0x08) {
            if (i + b > k || out.size() + b > limit) return std::nullopt;
            for (unsigned n = 0; n < b; ++n) out.push_back(d[i++]);
        } else if (b <= 0x7F) {
            out.push_back(b);
        } else if (b <= 0xBF) {
            if (i >= k) return std::nullopt;
            const unsigned v = (unsigned{b} << 8) | d[i++];
            const std::size_t distance = (v >> 3) & 0x7FF;
            const std::size_t length = (v & 7) + 3;
            if (distance == 0 || distance > out.size() || out.size() + length > limit) return std::nullopt;
            for (std::size_t n = 0; n < length; ++n) out.push_back(out[out.size() - distance]);
        } else {
            if (out.size() + 2 > limit) return std::nullopt;
            out.push_back(0x20);
            out.push_back(b ^ 0x80);
        }
    }
    return out;
}

}  // namespace rtfqdoc::test
