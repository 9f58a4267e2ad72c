#include "pdb/PalmDocCodec.h"

#include <algorithm>
#include <cstring>

namespace rtfqdoc {

namespace {

constexpr std::size_t kWindow = 2047;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 10;
constexpr std::uint8_t kMaxRun = 8;

bool needsEscape(std::uint8_t c) { return (c >= 0x01 && c <= 0x08) || c >= 0x80; }

// Writes tokens and merges escaped literals into runs as they are written, so
// the output is already the merged form: a run stays open only while nothing
// but escaped literals follows it.
class TokenWriter {
public:
    explicit TokenWriter(std::uint8_t* output) : out_(output), begin_(output) {}

    void literal(std::uint8_t c) {
        if (spacePending_) {
            spacePending_ = false;
            if (c >= 0x40 && c <= 0x7F) {
                plain(c ^ 0x80);
                return;
            }
            plain(0x20);
        } else if (c == 0x20) {
            spacePending_ = true;
            return;
        }
        if (needsEscape(c))
            escaped(c);
        else
            plain(c);
    }

    void backReference(std::size_t distance, std::size_t length) {
        flushSpace();
        const unsigned value = 0x8000u + 8u * static_cast<unsigned>(distance) + static_cast<unsigned>(length - kMinMatch);
        out_[0] = static_cast<std::uint8_t>(value >> 8);
        out_[1] = static_cast<std::uint8_t>(value);
        out_ += 2;
        run_ = nullptr;
    }

    std::size_t finish() {
        flushSpace();
        return static_cast<std::size_t>(out_ - begin_);
    }

private:
    void flushSpace() {
        if (spacePending_) {
            spacePending_ = false;
            plain(0x20);
        }
    }
    void plain(std::uint8_t c) {
        *out_++ = c;
        run_ = nullptr;
    }
    void escaped(std::uint8_t c) {
        if (run_ && *run_ < kMaxRun) {
            ++*run_;
        } else {
            run_ = out_;
            *out_++ = 0;
            ++*run_;
        }
        *out_++ = c;
    }

    std::uint8_t* out_;
    std::uint8_t* begin_;
    std::uint8_t* run_ = nullptr;
    bool spacePending_ = false;
};

}  // namespace

std::size_t palmdocCompress(const std::uint8_t* input, std::size_t length, std::uint8_t* output) {
    TokenWriter writer(output);
    std::size_t p = 0;
    while (p < length) {
        // The candidate never takes in the last input byte.
        const std::size_t cap = std::min(kMaxMatch, length - p - 1);
        std::size_t best = 0;
        std::size_t bestStart = 0;
        if (cap >= kMinMatch) {
            for (std::size_t j = p > kWindow ? p - kWindow : 0; j < p; ++j) {
                std::size_t m = 0;
                while (m < cap && input[j + m] == input[p + m]) ++m;
                if (m > best) {
                    best = m;
                    bestStart = j;
                    if (m == cap) break;
                }
            }
        }
        if (best >= kMinMatch) {
            writer.backReference(p - bestStart, best);
            p += best;
        } else {
            writer.literal(input[p]);
            ++p;
        }
    }
    return writer.finish();
}

std::ptrdiff_t palmdocDecompress(const std::uint8_t* input, std::size_t length, std::uint8_t* output,
                                 std::size_t limit) {
    if (length == 0) return -1;
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < length) {
        if (o >= limit) return -1;
        const std::uint8_t b = input[i++];
        if (b >= 0x01 && b <= 0x08) {
            if (length - i < b || limit - o < b) return -1;
            std::memcpy(output + o, input + i, b);
            i += b;
            o += b;
        } else if (b < 0x80) {
            output[o++] = b;
        } else if (b < 0xC0) {
            if (i >= length) return -1;
            const unsigned value = (static_cast<unsigned>(b) << 8) | input[i++];
            const std::size_t distance = (value >> 3) & 0x7FF;
            const std::size_t count = (value & 7) + kMinMatch;
            // Distance 0 would copy output not yet written.
            if (distance == 0 || distance > o || limit - o < count) return -1;
            for (std::size_t k = 0; k < count; ++k, ++o) output[o] = output[o - distance];
        } else {
            if (limit - o < 2) return -1;
            output[o++] = 0x20;
            output[o++] = b ^ 0x80;
        }
    }
    return static_cast<std::ptrdiff_t>(o);
}

}  // namespace rtfqdoc
