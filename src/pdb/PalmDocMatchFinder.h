#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "pdb/PalmDocWords.h"

namespace rtfqdoc {

// The back-reference the compressor emits at a position: length 3..10 and
// distance 1..2047, or length 0 when a literal is emitted there.
struct PalmDocMatch {
    std::size_t length;
    std::size_t distance;
};

namespace palmdoc {

// Equal leading bytes, up to 10, of the input at a and the ten bytes whose
// first eight are head and last two tail.
inline std::size_t equalUpToTen(const std::uint8_t* a, std::uint64_t head, std::uint16_t tail) {
    const std::size_t first = leadingZeroBytes(load64(a) ^ head);
    const std::size_t second = leadingZeroBytes(static_cast<std::uint16_t>(load16(a + 8) ^ tail));
    return first + (first == 8 ? second : 0);
}

// A hash of bits bits of the first three bytes at a, which has at least four.
inline std::uint16_t hashOfThree(const std::uint8_t* a, unsigned bits) {
    const std::uint32_t word = load32(a);
    const std::uint32_t key = std::endian::native == std::endian::little ? word & 0xFFFFFFu : word >> 8;
    return static_cast<std::uint16_t>((key * 2654435761u) >> (32 - bits));
}

// The walk both match finders make over the candidates for the position at
// here, which lies self bytes past origin: the longest match of at most cap
// bytes, the farthest back of equally long ones. Candidates are positions
// relative to origin in ascending order, from candidate on, each next one
// given by next(candidate); the walk ends at the first one not below self
// (self itself is always among them). Inlined into each finder, so the
// candidate list costs no call.
template <typename Next>
inline PalmDocMatch longestMatch(const std::uint8_t* origin, const std::uint8_t* here, std::size_t cap,
                                 std::uint16_t self, std::uint16_t candidate, Next next) {
    std::size_t best = kMinMatch - 1;
    std::uint16_t bestAt = self;
    if (cap == kMaxMatch) {
        const std::uint64_t head = load64(here);
        const std::uint16_t tail = load16(here + 8);
        for (; candidate < self; candidate = next(candidate)) {
            // Only a candidate that agrees at the byte after the best so
            // far can beat it; most are ruled out by that one byte.
            if (origin[candidate + best] != here[best]) continue;
            const std::size_t equal = equalUpToTen(origin + candidate, head, tail);
            // Selects, not a branch: which candidate wins is data.
            const bool longer = equal > best;
            best = longer ? equal : best;
            bestAt = longer ? candidate : bestAt;
            if (equal == kMaxMatch) break;
        }
    } else {
        for (; candidate < self; candidate = next(candidate)) {
            const std::uint8_t* there = origin + candidate;
            std::size_t equal = 0;
            while (equal < cap && there[equal] == here[equal]) ++equal;
            if (equal > best) {
                best = equal;
                bestAt = candidate;
                if (equal == cap) break;
            }
        }
    }
    if (best < kMinMatch) return {0, 0};
    return {best, static_cast<std::size_t>(self - bestAt)};
}

}  // namespace palmdoc

// Finds, for any position of the input, the match the forward scan of the
// window settles on: the longest earlier occurrence within the last 2047
// bytes, at most 10 bytes long and never taking in the last input byte,
// and the farthest back of equally long ones. Positions must be asked in
// ascending order. Reads only [input, input + length); holds its index in
// fixed arrays of its own (about 30 KB), so it never allocates.
class PalmDocMatchFinder {
public:
    PalmDocMatchFinder(const std::uint8_t* input, std::size_t length) : input_(input), length_(length) {}

    PalmDocMatch find(std::size_t p) {
        using namespace palmdoc;
        const std::size_t cap = std::min(kMaxMatch, length_ - p - 1);
        if (cap < kMinMatch) return {0, 0};
        if (p >= segmentEnd_) index(p);
        const std::size_t windowStart = p > kWindow ? p - kWindow : 0;
        const auto self = static_cast<std::uint16_t>(p - base_);
        const auto first = static_cast<std::uint16_t>(windowStart - base_);
        const std::uint16_t bucket = hashes_[self];
        // p is in its own bucket, so both walks end there at the latest.
        std::uint16_t k = cursor_[bucket];
        while (sorted_[k] < first) ++k;
        cursor_[bucket] = k;

        // The bucket lies side by side in sorted_: the next candidate is
        // the next entry.
        return longestMatch(input_ + base_, input_ + p, cap, self, sorted_[k],
                            [this, k](std::uint16_t) mutable { return sorted_[++k]; });
    }

private:
    // Query positions per index build: a whole record.
    static constexpr std::size_t kSegment = 4096;
    static constexpr std::size_t kIndexed = palmdoc::kWindow + kSegment;
    static constexpr unsigned kMaxHashBits = 12;

    std::uint16_t hash(std::size_t position) const { return palmdoc::hashOfThree(input_ + position, hashBits_); }

    // A plain scan would compare the window at every position. Instead every
    // position from the window start of p to kSegment positions past p is
    // filed by a hash of its first three bytes in a counting sort, so the
    // positions sharing a hash lie side by side in ascending order; a query
    // walks only its own bucket, from the window start on, and stops at the
    // first candidate of the greatest possible length, which is the farthest
    // back. Inputs longer than a segment are indexed again every kSegment
    // positions, which keeps positions in 16 bits and the arrays fixed.
    void index(std::size_t p) {
        base_ = p > palmdoc::kWindow ? p - palmdoc::kWindow : 0;
        segmentEnd_ = p + kSegment;
        // Positions up to length - 4 are enough: no query is made later.
        const std::size_t end = std::min(segmentEnd_, length_ - 3);
        const std::size_t count = end - base_;
        // Fewer buckets for short inputs, where clearing and summing them
        // would cost more than the collisions they avoid.
        hashBits_ = 6;
        while (hashBits_ < kMaxHashBits && (std::size_t{1} << hashBits_) < count) ++hashBits_;
        const std::size_t buckets = std::size_t{1} << hashBits_;

        std::fill(cursor_, cursor_ + buckets, 0);
        for (std::size_t r = 0; r < count; ++r) {
            hashes_[r] = hash(base_ + r);
            ++cursor_[hashes_[r]];
        }
        std::uint16_t total = 0;
        for (std::size_t b = 0; b < buckets; ++b) {
            total = static_cast<std::uint16_t>(total + cursor_[b]);
            cursor_[b] = total;
        }
        // Filled from the back, which leaves every bucket ascending and every
        // cursor at the start of its bucket.
        for (std::size_t r = count; r-- > 0;) sorted_[--cursor_[hashes_[r]]] = static_cast<std::uint16_t>(r);
    }

    const std::uint8_t* input_;
    std::size_t length_;
    std::size_t base_ = 0;
    std::size_t segmentEnd_ = 0;
    unsigned hashBits_ = 0;
    std::uint16_t cursor_[std::size_t{1} << kMaxHashBits];
    std::uint16_t hashes_[kIndexed];
    std::uint16_t sorted_[kIndexed];
};

// The same matches as PalmDocMatchFinder for an input of at most kMaxLength
// bytes, such as a record that holds one small attachment: it lies whole
// inside the window, so every earlier position is a candidate. Its index is
// a chain per hash through the positions in ascending order, made in one
// pass; the counting sort's four passes, two of them over every bucket,
// would cost more than the few queries.
class PalmDocShortMatchFinder {
public:
    static constexpr std::size_t kMaxLength = 512;

    // length is at most kMaxLength.
    PalmDocShortMatchFinder(const std::uint8_t* input, std::size_t length) : input_(input), length_(length) {
        using namespace palmdoc;
        // Positions up to length - 4 are enough: no query is made later.
        if (length <= kMinMatch) return;
        const std::size_t count = length - kMinMatch;
        while ((std::size_t{1} << hashBits_) < count) ++hashBits_;
        std::fill_n(first_, std::size_t{1} << hashBits_, kEnd);
        for (std::size_t r = count; r-- > 0;) {
            const std::uint16_t bucket = hash(r);
            next_[r] = first_[bucket];
            first_[bucket] = static_cast<std::uint16_t>(r);
        }
    }

    PalmDocMatch find(std::size_t p) {
        using namespace palmdoc;
        const std::size_t cap = std::min(kMaxMatch, length_ - p - 1);
        if (cap < kMinMatch) return {0, 0};
        // p is in its own chain, which ends the walk there at the latest.
        return longestMatch(input_, input_ + p, cap, static_cast<std::uint16_t>(p), first_[hash(p)],
                            [this](std::uint16_t candidate) { return next_[candidate]; });
    }

private:
    // Past every position: the end of every chain.
    static constexpr std::uint16_t kEnd = kMaxLength;

    std::uint16_t hash(std::size_t position) const { return palmdoc::hashOfThree(input_ + position, hashBits_); }

    const std::uint8_t* input_;
    std::size_t length_;
    unsigned hashBits_ = 4;
    std::uint16_t first_[kMaxLength];  // the first position of each hash
    std::uint16_t next_[kMaxLength];  // the next position of the same hash
};

}  // namespace rtfqdoc
