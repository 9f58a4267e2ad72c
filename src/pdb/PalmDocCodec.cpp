#include "pdb/PalmDocCodec.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pdb/PalmDocMatchFinder.h"
#include "pdb/PalmDocTokenWriter.h"
#include "pdb/PalmDocWords.h"

namespace rtfqdoc {

using namespace palmdoc;

namespace {

template <class Finder>
std::size_t compressWith(const std::uint8_t* input, std::size_t length, std::uint8_t* output) {
    Finder finder(input, length);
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

}  // namespace

std::size_t palmdocCompress(const std::uint8_t* input, std::size_t length, std::uint8_t* output) {
    if (length <= PalmDocShortMatchFinder::kMaxLength) return compressWith<PalmDocShortMatchFinder>(input, length, output);
    return compressWith<PalmDocMatchFinder>(input, length, output);
}

namespace {

constexpr bool isRun(std::uint8_t b) { return static_cast<std::uint8_t>(b - 1) < 8; }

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

// What a literal or a space pair writes, 16 bytes for each first byte.
struct LiteralPatterns {
    std::uint8_t bytes[256][16];
};

constexpr LiteralPatterns kLiteralPatterns = [] {
    LiteralPatterns patterns{};
    for (unsigned b = 0; b < 256; ++b) {
        if (b >= 0xC0) {
            patterns.bytes[b][0] = 0x20;
            patterns.bytes[b][1] = static_cast<std::uint8_t>(b ^ 0x80);
        } else {
            patterns.bytes[b][0] = static_cast<std::uint8_t>(b);
        }
    }
    return patterns;
}();

// Input positions per block of the fast path.
constexpr std::size_t kBlock = 4096;
// Input bytes the fast path leaves to decodeToken: measuring a block reads
// up to 34 bytes past it, a token copy 19.
constexpr std::size_t kFastInputMargin = 48;
// Output room the fast path needs for two tokens of up to 10 bytes and the
// 16 bytes stored for each.
constexpr std::size_t kFastOutputMargin = 32;

// Worked out for every position j of a block at once, as if a token started
// there, so that decoding a token needs no arithmetic on its bytes.
struct TokenTable {
    std::uint8_t length[kBlock + 48];    // input bytes of the token
    std::uint8_t pair[kBlock + 16];      // input bytes of it and the next one, unless it is a run
    std::uint8_t produced[kBlock + 48];  // output bytes of the token
    std::uint16_t reach[kBlock + 48];    // a back-reference's distance; 10 for the other kinds
    std::int8_t reference[kBlock + 48];  // -1 for a back-reference, 0 for the other kinds
};

// Fills table for the positions [0, count) of block, which has count + 34
// readable bytes. Following tokens two at a time through pair halves the
// chain of dependent loads that walks from token to token, the one part of
// decoding that cannot overlap.
void measureTokens(const std::uint8_t* block, std::size_t count, TokenTable& table) {
#if defined(__GNUC__) && !defined(RTFQDOC_SCALAR_CODEC)
    // Sixteen positions at a time in vector registers (SSE2 on x86-64, the
    // equivalent elsewhere). RTFQDOC_SCALAR_CODEC builds the loop below
    // instead, which compilers without vector extensions take.
    using Lanes = std::uint8_t __attribute__((vector_size(16)));
    using Mask = std::int8_t __attribute__((vector_size(16)));
    using WideLanes = std::uint16_t __attribute__((vector_size(32)));
    using WideMask = std::int16_t __attribute__((vector_size(32)));
    // A comparison gives signed lanes of all ones or all zeros; the masks
    // below are the same bits seen as unsigned lanes.
    for (std::size_t j = 0; j < count + 18; j += 16) {
        Lanes c, next;
        std::memcpy(&c, block + j, 16);
        std::memcpy(&next, block + j + 1, 16);
        const auto run = reinterpret_cast<Lanes>(c - 1 < 8);
        const Mask reference = (c & 0xC0) == 0x80;
        const auto space = reinterpret_cast<Lanes>((c & 0xC0) == 0xC0);
        const Lanes length = 1 + (c & run) + (reinterpret_cast<Lanes>(reference) & 1);
        const Lanes produced = 1 + ((c - 1) & run) + (space & 1) + (reinterpret_cast<Lanes>(reference) & ((next & 7) + 2));
        const WideLanes distance =
            (__builtin_convertvector(c & 0x3F, WideLanes) << 5) | __builtin_convertvector(next >> 3, WideLanes);
        const auto wideReference = reinterpret_cast<WideLanes>(__builtin_convertvector(reference, WideMask));
        const WideLanes reach = (distance & wideReference) | (kMaxMatch & ~wideReference);
        std::memcpy(table.length + j, &length, 16);
        std::memcpy(table.produced + j, &produced, 16);
        std::memcpy(table.reach + j, &reach, 32);
        std::memcpy(table.reference + j, &reference, 16);
    }
    for (std::size_t j = 0; j < count; j += 16) {
        Lanes c, first, second, third;
        std::memcpy(&c, block + j, 16);
        std::memcpy(&first, table.length + j, 16);
        std::memcpy(&second, table.length + j + 1, 16);
        std::memcpy(&third, table.length + j + 2, 16);
        const auto literal = reinterpret_cast<Lanes>(first == 1);
        const auto reference = reinterpret_cast<Lanes>((c & 0xC0) == 0x80);
        const Lanes pair = first + (second & literal) + (third & reference);
        std::memcpy(table.pair + j, &pair, 16);
    }
#else
    for (std::size_t j = 0; j < count + 2; ++j) {
        const std::uint8_t c = block[j];
        const bool reference = (c & 0xC0) == 0x80;
        table.length[j] = static_cast<std::uint8_t>(1 + (isRun(c) ? c : 0) + reference);
        table.produced[j] = static_cast<std::uint8_t>(isRun(c) ? c : reference ? (block[j + 1] & 7) + kMinMatch : c >= 0xC0 ? 2 : 1);
        table.reach[j] = static_cast<std::uint16_t>(reference ? ((c & 0x3Fu) << 5) | (block[j + 1] >> 3) : kMaxMatch);
        table.reference[j] = static_cast<std::int8_t>(reference ? -1 : 0);
    }
    for (std::size_t j = 0; j < count; ++j)
        table.pair[j] = static_cast<std::uint8_t>(table.length[j] + (table.length[j] == 1 ? table.length[j + 1] : 0) +
                                                  ((block[j] & 0xC0) == 0x80 ? table.length[j + 2] : 0));
#endif
}

// Whether the token at position j of a block can be decoded by
// decodeFastToken, given o >= 10: any but a back-reference reaching less
// than 10 bytes back (its copy overlaps itself) or before the start.
inline bool isFast(const TokenTable& table, std::size_t j, std::size_t o) {
    // One comparison rejects a distance below 10 and one beyond o.
    return table.reach[j] - kMaxMatch <= o - kMaxMatch;
}

// Decodes the token at position j of a block, with 17 input bytes readable
// from it, 16 output bytes writable from o, and isFast, and returns the new
// output length. Whether the next token is a back-reference or a literal
// follows the data, not a pattern, so every kind takes the same path of
// selects made with masks (bench/README.md, "Code shaped by measurement"):
// 16 bytes are copied from the output (a back-reference), from the input
// after the first byte (a run) or from the literal's pattern, and the
// output advances by the token's length. The bytes beyond it are overwritten
// by the tokens after it.
inline std::size_t decodeFastToken(const std::uint8_t* at, std::size_t j, const TokenTable& table,
                                   std::uint8_t* output, std::size_t o) {
    const std::uint8_t b = at[0];
    const auto referenceMask = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(table.reference[j]));
    // Runs are rare in text: this choice is left to the branch predictor,
    // which costs random binary data more than masks would, and saves text.
    const auto literalFrom = reinterpret_cast<std::uintptr_t>(isRun(b) ? at + 1 : kLiteralPatterns.bytes[b]);
    const auto outputFrom = reinterpret_cast<std::uintptr_t>(output + o - table.reach[j]);
    const auto* from = reinterpret_cast<const std::uint8_t*>(literalFrom ^ ((literalFrom ^ outputFrom) & referenceMask));
    std::uint8_t chunk[16];
    std::memcpy(chunk, from, 16);
    std::memcpy(output + o, chunk, 16);
    return o + table.produced[j];
}

// Decodes tokens from input[i] while a block of kBlock input positions and
// the fast path's margins last; false on a malformed back-reference.
bool decodeFastBlock(const std::uint8_t* input, std::size_t fastEnd, std::uint8_t* output, std::size_t limit,
                     std::size_t& i, std::size_t& o) {
    TokenTable table;
    const std::uint8_t* const block = input + i;
    const std::size_t count = std::min(kBlock, fastEnd - i);
    measureTokens(block, count, table);

    std::size_t r = 0;
    std::size_t out = o;
    const std::size_t outEnd = limit - kFastOutputMargin;
    while (r < count && out <= outEnd) {
        if (!isFast(table, r, out)) {
            out = copyReference(block + r, output, out);
            if (out == 0) return false;
            r += 2;
            continue;
        }
        out = decodeFastToken(block + r, r, table, output, out);
        if (isRun(block[r])) {
            r += table.length[r];
            continue;
        }
        const std::size_t second = r + table.length[r];
        if (isFast(table, second, out)) {
            out = decodeFastToken(block + second, second, table, output, out);
        } else {
            out = copyReference(block + second, output, out);
            if (out == 0) return false;
        }
        r += table.pair[r];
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
