#include "pdb/PalmDocCodec.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pdb/PalmDocMatchFinder.h"
#include "pdb/PalmDocTokenWriter.h"
#include "pdb/PalmDocWords.h"

namespace rtfqdoc {

using namespace palmdoc;

std::size_t palmdocCompress(const std::uint8_t* input, std::size_t length, std::uint8_t* output) {
    PalmDocMatchFinder finder(input, length);
    PalmDocTokenWriter writer(output);
    std::size_t p = 0;
    while (p < length) {
        const PalmDocMatch match = finder.find(p);
        if (match.length >= kMinMatch) {
            writer.backReference(match.distance, match.length);
            p += match.length;
        } else {
            writer.literal(input[p]);
            ++p;
        }
    }
    return writer.finish();
}

namespace {

// What a token's first byte says about the token: the output bytes it makes
// (0 for a back-reference, whose length is in its second byte), whether it
// is a run, and for a literal or a space pair its output as a word.
struct TokenShape {
    std::uint8_t outputLength;
    bool run;
    std::uint64_t word;
};

constexpr std::array<TokenShape, 256> kTokenShapes = [] {
    std::array<TokenShape, 256> shapes{};
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if (b >= 0x01 && b <= 0x08)
            shapes[b] = {byte, true, 0};
        else if (b < 0x80)
            shapes[b] = {1, false, wordOf(byte, 0)};
        else if (b < 0xC0)
            shapes[b] = {0, false, 0};
        else
            shapes[b] = {2, false, wordOf(0x20, static_cast<std::uint8_t>(b ^ 0x80))};
    }
    return shapes;
}();

bool isRun(std::uint8_t b) { return static_cast<std::uint8_t>(b - 1) < 8; }

// Decodes one token at input[i] with every check; false when it is
// malformed or does not fit below limit.
bool decodeToken(const std::uint8_t* input, std::size_t length, std::uint8_t* output, std::size_t limit,
                 std::size_t& i, std::size_t& o) {
    if (o >= limit) return false;
    const std::uint8_t b = input[i++];
    if (isRun(b)) {
        if (length - i < b || limit - o < b) return false;
        std::memcpy(output + o, input + i, b);
        i += b;
        o += b;
    } else if (b < 0x80) {
        output[o++] = b;
    } else if (b < 0xC0) {
        if (i >= length) return false;
        const std::size_t distance = (std::size_t{b & 0x3Fu} << 5) | (input[i] >> 3);
        const std::size_t count = (input[i] & 7u) + kMinMatch;
        ++i;
        // Distance 0 would copy output not yet written.
        if (distance == 0 || distance > o || limit - o < count) return false;
        for (std::size_t k = 0; k < count; ++k, ++o) output[o] = output[o - distance];
    } else {
        if (limit - o < 2) return false;
        output[o++] = 0x20;
        output[o++] = b ^ 0x80;
    }
    return true;
}

// Copies the back-reference at `at` a byte at a time, which is right for
// any distance, overlapping ones included; returns the new output length,
// or 0 when the distance is 0 or reaches before the start.
std::size_t copyReference(const std::uint8_t* at, std::uint8_t* output, std::size_t o) {
    const std::size_t distance = (std::size_t{at[0] & 0x3Fu} << 5) | (at[1] >> 3);
    const std::size_t count = (at[1] & 7u) + kMinMatch;
    if (distance == 0 || distance > o) return 0;
    for (std::size_t k = 0; k < count; ++k, ++o) output[o] = output[o - distance];
    return o;
}

// Decodes the token at `at` with ten input bytes readable from at + 1, ten
// output bytes writable from o, and o >= 10, and returns the new output
// length; returns 0, having written nothing, for a back-reference that
// reaches less than 10 bytes back or before the start, which copyReference
// handles. The kind of the next token is data that a branch predictor
// guesses wrong too often, so all kinds go through one path of selects
// made with masks (which the compiler cannot turn back into branches): ten
// bytes are copied from the input after the first byte (a run) or from the
// output (a back-reference), or a literal word is stored, and the output
// advances by the token's length. Bytes stored beyond that are overwritten by
// the tokens after it.
inline std::size_t decodeFastToken(const std::uint8_t* at, std::uint8_t* output, std::size_t o) {
    const std::uint8_t b = at[0];
    const TokenShape shape = kTokenShapes[b];
    const std::uint64_t referenceMask = 0 - static_cast<std::uint64_t>((b >> 6) == 2);
    const std::size_t distance = (std::size_t{b & 0x3Fu} << 5) | (at[1] >> 3);
    const std::size_t count = (at[1] & 7u) + kMinMatch;
    // One comparison rejects a distance below 10 and one beyond o, given o >= 10.
    const std::size_t checked = (distance & referenceMask) | (kMaxMatch & ~referenceMask);
    if (checked - kMaxMatch > o - kMaxMatch) return 0;
    const auto inputFrom = reinterpret_cast<std::uintptr_t>(at + 1);
    const auto outputFrom = reinterpret_cast<std::uintptr_t>(output) + ((o - distance) & referenceMask);
    const auto* from = reinterpret_cast<const std::uint8_t*>(inputFrom ^ ((inputFrom ^ outputFrom) & referenceMask));
    const std::uint64_t head = load64(from);
    const std::uint16_t tail = load16(from + 8);
    const std::uint64_t copyMask = referenceMask | (0 - static_cast<std::uint64_t>(shape.run));
    store64(output + o, (head & copyMask) | (shape.word & ~copyMask));
    store16(output + o + 8, tail);
    return o + (shape.outputLength | (count & referenceMask));
}

constexpr std::size_t kBlock = 4096;
// Input bytes the fast path leaves to decodeToken: the lanes of the block
// set-up read up to 34 bytes past a block.
constexpr std::size_t kFastInputMargin = 40;
// Output room the fast path needs for two tokens of up to 10 bytes each
// and the bytes stored beyond them.
constexpr std::size_t kFastOutputMargin = 26;

// Fills, for every position j of block[0, count), the input length of a token
// starting there (length[j]) and of that token and the one after it when it
// is not a run (pair[j]): the tokens are then followed two at a time, and
// the chain of dependent loads that walks from token to token is half as
// long. length must hold count + 34 entries and pair count + 16, and block
// must have count + 34 readable bytes.
void measureTokens(const std::uint8_t* block, std::size_t count, std::uint8_t* length, std::uint8_t* pair) {
#if defined(__GNUC__)
    // Sixteen positions at a time in vector registers (SSE2 or its
    // equivalent on every target the compiler supports).
    using Lanes = std::uint8_t __attribute__((vector_size(16)));
    for (std::size_t j = 0; j < count + 18; j += 16) {
        Lanes c;
        std::memcpy(&c, block + j, 16);
        const auto run = (Lanes)(c - 1 < 8);
        const auto reference = (Lanes)((c & 0xC0) == 0x80);
        const Lanes l = 1 + (c & run) + (reference & 1);
        std::memcpy(length + j, &l, 16);
    }
    for (std::size_t j = 0; j < count; j += 16) {
        Lanes c, l0, l1, l2;
        std::memcpy(&c, block + j, 16);
        std::memcpy(&l0, length + j, 16);
        std::memcpy(&l1, length + j + 1, 16);
        std::memcpy(&l2, length + j + 2, 16);
        const auto literal = (Lanes)(l0 == 1);
        const auto reference = (Lanes)((c & 0xC0) == 0x80);
        const Lanes p = l0 + (l1 & literal) + (l2 & reference);
        std::memcpy(pair + j, &p, 16);
    }
#else
    for (std::size_t j = 0; j < count + 2; ++j) {
        const std::uint8_t c = block[j];
        length[j] = static_cast<std::uint8_t>(1 + (isRun(c) ? c : 0) + ((c & 0xC0) == 0x80));
    }
    for (std::size_t j = 0; j < count; ++j)
        pair[j] = static_cast<std::uint8_t>(length[j] + (length[j] == 1 ? length[j + 1] : 0) +
                                            ((block[j] & 0xC0) == 0x80 ? length[j + 2] : 0));
#endif
}

// Decodes tokens from input[i] while a block of kBlock input bytes and
// the fast path's margins last; false on a malformed back-reference.
bool decodeFastBlock(const std::uint8_t* input, std::size_t fastEnd, std::uint8_t* output, std::size_t limit,
                     std::size_t& i, std::size_t& o) {
    std::uint8_t length[kBlock + 48];
    std::uint8_t pair[kBlock + 16];
    const std::uint8_t* const block = input + i;
    const std::size_t count = std::min(kBlock, fastEnd - i);
    measureTokens(block, count, length, pair);

    std::size_t r = 0;
    std::size_t out = o;
    const std::size_t outEnd = limit - kFastOutputMargin;
    while (r < count && out <= outEnd) {
        const std::uint8_t* const at = block + r;
        std::size_t next = decodeFastToken(at, output, out);
        if (next == 0) {
            next = copyReference(at, output, out);
            if (next == 0) return false;
            out = next;
            r += 2;
            continue;
        }
        out = next;
        if (isRun(at[0])) {
            r += length[r];
            continue;
        }
        const std::uint8_t* const second = at + length[r];
        next = decodeFastToken(second, output, out);
        if (next == 0) next = copyReference(second, output, out);
        if (next == 0) return false;
        out = next;
        r += pair[r];
    }
    i += r;
    o = out;
    return true;
}

}  // namespace

std::ptrdiff_t palmdocDecompress(const std::uint8_t* input, std::size_t length, std::uint8_t* output,
                                 std::size_t limit) {
    if (length == 0) return -1;
    const std::size_t fastEnd = length > kFastInputMargin ? length - kFastInputMargin : 0;
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < length) {
        const bool fast = i < fastEnd && o >= kMaxMatch && limit - o >= kFastOutputMargin;
        if (!(fast ? decodeFastBlock(input, fastEnd, output, limit, i, o)
                   : decodeToken(input, length, output, limit, i, o)))
            return -1;
    }
    return static_cast<std::ptrdiff_t>(o);
}

}  // namespace rtfqdoc
