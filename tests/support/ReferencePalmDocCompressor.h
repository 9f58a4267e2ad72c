#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The PalmDOC compressor written as the plain forward scan it is defined by:
// a candidate that grows one byte at a time, a window searched from its
// start for every candidate length, a token stream with every escaped
// literal as its own pair, and a merge pass over that stream in place. Slow
// on purpose; it is the oracle the fast compressor is compared against.
namespace rtfqdoc::test {

inline std::vector<std::uint8_t> referencePalmDocCompress(const std::uint8_t* s, std::size_t n) {
    std::vector<std::uint8_t> t;
    t.reserve(2 * n);
    bool spacePending = false;

    auto emitLiteral = [&](std::uint8_t c) {
        const bool escaped = (c >= 0x01 && c <= 0x08) || c >= 0x80;
        if (!spacePending) {
            if (c == 0x20) {
                spacePending = true;
            } else if (escaped) {
                t.push_back(0x01);
                t.push_back(c);
            } else {
                t.push_back(c);
            }
            return;
        }
        spacePending = false;
        if (c >= 0x40 && c <= 0x7F) {
            t.push_back(c ^ 0x80);
            return;
        }
        t.push_back(0x20);
        if (escaped) t.push_back(0x01);
        t.push_back(c);
    };

    std::size_t p = 0;
    std::size_t e = 1;
    std::size_t w = 0;
    while (p < n) {
        if (p - w > 2047) w = p - 2047;
        const std::size_t m = e - p;
        std::size_t j = w;
        while (s[j] != s[p] || std::memcmp(s + j, s + p, m) != 0) ++j;
        if (j < p && m <= 10 && e < n) {
            w = j;
            ++e;
            continue;
        }
        if (m <= 3) {
            emitLiteral(s[p]);
            ++p;
        } else {
            const std::size_t d = p - w;
            if (spacePending) {
                t.push_back(0x20);
                spacePending = false;
            }
            const unsigned v = 0x8000u + 8u * static_cast<unsigned>(d) + static_cast<unsigned>(m - 1 - 3);
            t.push_back(static_cast<std::uint8_t>(v >> 8));
            t.push_back(static_cast<std::uint8_t>(v));
            p += m - 1;
        }
        w = 0;
        if (e < n) ++e;
    }
    if (spacePending) t.push_back(0x20);

    std::size_t in = 0;
    std::size_t out = 0;
    while (in < t.size()) {
        const std::uint8_t b = t[in];
        if (b >= 0x80 && b <= 0xBF) {
            t[out++] = t[in++];
            t[out++] = t[in++];
        } else if (b == 0x01) {
            const std::size_t count = out;
            t[out++] = t[in++];
            t[out++] = t[in++];
            while (in + 1 < t.size() && t[in] == 0x01 && t[count] < 8) {
                t[out++] = t[in + 1];
                ++t[count];
                in += 2;
            }
        } else {
            t[out++] = t[in++];
        }
    }
    t.resize(out);
    return t;
}

}  // namespace rtfqdoc::test
