#include "pdb/PalmDocCodec.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

std::uint32_t load32(const std::uint8_t* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::uint64_t load64(const std::uint8_t* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Finds the same match as a forward scan of the whole window: every position
// whose first three bytes equal those at p lies on p's hash chain, so walking
// the chain within the window sees every match of 3 bytes or more. The chain
// runs from the newest position to the oldest, and taking a match that is at
// least as long as the best so far leaves the farthest back among the
// longest, as the scan picks it.
template <class Position>
class MatchFinder {
public:
    static std::size_t compress(const std::uint8_t* input, std::size_t length, std::uint8_t* output) {
        MatchFinder finder(input, length);
        TokenWriter writer(output);
        std::size_t p = 0;
        // Up to here a candidate always has its full 10 bytes and eight bytes
        // can be loaded at p; the few positions after are done the plain way.
        const std::size_t fastEnd = length > kMaxMatch + 1 ? length - kMaxMatch - 1 : 0;
        while (p < fastEnd) {
            std::size_t start = 0;
            const std::size_t best = finder.longestFullMatch(p, start);
            if (best >= kMinMatch) {
                writer.backReference(p - start, best);
                for (const std::size_t end = p + best; ++p < end;) finder.insert(p);
            } else {
                writer.literal(input[p]);
                ++p;
            }
        }
        while (p < length) {
            std::size_t start = 0;
            const std::size_t best = finder.longestMatchNearEnd(p, start);
            if (best >= kMinMatch)
                writer.backReference(p - start, best);
            else
                writer.literal(input[p]);
            for (const std::size_t end = p + std::max(best, std::size_t{1}); p < end; ++p) finder.insert(p);
        }
        return writer.finish();
    }

private:
    static constexpr unsigned kHashBits = 12;
    // Larger than the window, so a chain link inside the window is never
    // overwritten by a newer position.
    static constexpr std::size_t kRing = 4096;
    static constexpr Position kNone = static_cast<Position>(~Position{0});

    MatchFinder(const std::uint8_t* input, std::size_t length) : input_(input), length_(length) {
        std::fill(std::begin(head_), std::end(head_), kNone);
    }

    unsigned hash(std::size_t i) const {
        // Four bytes are read only where they exist; the key is the first three.
        const std::uint32_t key = i + 3 < length_ ? load32(input_ + i) & 0xFFFFFFu
                                                  : input_[i] | (input_[i + 1] << 8) | (input_[i + 2] << 16);
        return (key * 2654435761u) >> (32 - kHashBits);
    }

    void insert(std::size_t i, unsigned h) {
        previous_[i % kRing] = head_[h];
        head_[h] = static_cast<Position>(i);
    }

    void insert(std::size_t i) {
        if (i + 2 < length_) insert(i, hash(i));
    }

    // The longest match for p (0 when below 3) and its start, for p below
    // the fast end: the cap is 10 and p itself goes on its chain.
    std::size_t longestFullMatch(std::size_t p, std::size_t& start) {
        const unsigned h = hash(p);
        std::size_t j = head_[h];
        insert(p, h);
        const std::size_t windowStart = p > kWindow ? p - kWindow : 0;
        if (j == kNone || j < windowStart) return 0;
        const std::uint8_t* here = input_ + p;
        const std::uint64_t hereWord = load64(here);
        std::size_t best = 0;
        do {
            const std::uint8_t* there = input_ + j;
            const std::uint64_t difference = load64(there) ^ hereWord;
            std::size_t m;
            if (difference != 0) {
                m = static_cast<std::size_t>(__builtin_ctzll(difference)) / 8;
            } else {
                m = 8 + (there[8] == here[8]);
                if (m == 9) m += there[9] == here[9];
            }
            // Chosen without a branch: which candidate wins is unpredictable.
            const bool better = m >= best;
            best = better ? m : best;
            start = better ? j : start;
            j = previous_[j % kRing];
        } while (j != kNone && j >= windowStart);
        return best >= kMinMatch ? best : 0;
    }

    // The same for the last positions, whose candidate the end of the input
    // cuts short. p is not yet on its chain.
    std::size_t longestMatchNearEnd(std::size_t p, std::size_t& start) const {
        // The candidate never takes in the last input byte.
        const std::size_t cap = std::min(kMaxMatch, length_ - p - 1);
        if (cap < kMinMatch) return 0;
        const std::size_t windowStart = p > kWindow ? p - kWindow : 0;
        std::size_t best = 0;
        for (std::size_t j = head_[hash(p)]; j != kNone && j >= windowStart; j = previous_[j % kRing]) {
            std::size_t m = 0;
            while (m < cap && input_[j + m] == input_[p + m]) ++m;
            if (m >= best) {
                best = m;
                start = j;
            }
        }
        return best >= kMinMatch ? best : 0;
    }

    const std::uint8_t* input_;
    std::size_t length_;
    Position head_[1u << kHashBits];
    Position previous_[kRing];
};

}  // namespace

std::size_t palmdocCompress(const std::uint8_t* input, std::size_t length, std::uint8_t* output) {
    // Records are at most 4096 bytes; 16-bit positions keep the tables in L1.
    if (length < 0xFFFF) return MatchFinder<std::uint16_t>::compress(input, length, output);
    return MatchFinder<std::uint32_t>::compress(input, length, output);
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
            if (distance >= 8 && limit - o >= 16) {
                // Two 8-byte moves cover every length; what lands beyond the
                // copy is overwritten by the tokens after it or lies past the
                // returned length.
                std::memcpy(output + o, output + o - distance, 8);
                std::memcpy(output + o + 8, output + o + 8 - distance, 8);
                o += count;
            } else {
                for (std::size_t k = 0; k < count; ++k, ++o) output[o] = output[o - distance];
            }
        } else {
            if (limit - o < 2) return -1;
            output[o++] = 0x20;
            output[o++] = b ^ 0x80;
        }
    }
    return static_cast<std::ptrdiff_t>(o);
}

}  // namespace rtfqdoc
