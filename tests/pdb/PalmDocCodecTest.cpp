/*
 * Checks the PalmDoc compressor against exact expected bytes, and the decompressor against pairs
 * of malformed and control inputs, each decoded into a buffer of a given limit. Small helpers wrap
 * the codec's pointer interface. compress sizes its buffer by palmdocCompressBound and trims it to
 * the returned length, while decompress maps a negative result to no value. The worked cases fix
 * the token forms: a two-byte back-reference whose value less 0x8000 is eight times the distance
 * plus the length less three, counts 0x01 to 0x08 before that many raw bytes, and bytes such as
 * 0xE1 for a space followed by 0x61.
 */
#include "pdb/PalmDocCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rtfqdoc {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Spaced upper-case pairs, so {0x80, 0x1D} prints as "80 1D" and a failed comparison shows exactly
// which token differs.
std::string hex(const Bytes& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

Bytes compress(const Bytes& input) {
    // The buffer is sized to the bound first because the compressor writes straight into it; the
    // returned count then trims it.
    Bytes output(palmdocCompressBound(input.size()));
    output.resize(palmdocCompress(input.data(), input.size(), output.data()));
    return output;
}

std::optional<Bytes> decompress(const Bytes& input, std::size_t limit) {
    Bytes output(limit);
    // The limit is both the buffer size and the most output the decoder may produce; a negative
    // size means the input was rejected.
    const std::ptrdiff_t size = palmdocDecompress(input.data(), input.size(), output.data(), limit);
    if (size < 0) return std::nullopt;
    output.resize(static_cast<std::size_t>(size));
    return output;
}

// 4096 bytes in 0x80..0xFF in which no three-byte sequence occurs twice.
Bytes highBytesWithoutRepeats() {
    // One flag for every triple of low seven bits, 2^21 in all; the high bit is set in every byte,
    // so it adds nothing to the key.
    std::vector<bool> seen(1 << 21);
    // Two seed bytes give every drawn byte two predecessors to form its triple; they count toward
    // the 4096.
    Bytes bytes{0x80, 0x80};
    std::uint32_t state = 1;
    while (bytes.size() < 4096) {
        // A linear congruential step; bits 16 to 22 of the state then pick the candidate's low
        // seven bits.
        state = state * 1103515245u + 12345u;
        const std::uint8_t next = 0x80 | ((state >> 16) & 0x7F);
        const std::size_t key = ((bytes[bytes.size() - 2] & 0x7Fu) << 14) | ((bytes.back() & 0x7Fu) << 7) | (next & 0x7Fu);
        // A candidate that would complete a triple already used is dropped and another is drawn,
        // leaving the length unchanged.
        if (seen[key]) continue;
        seen[key] = true;
        bytes.push_back(next);
    }
    return bytes;
}

struct CompressCase {
    const char* name;
    Bytes input;
    Bytes expected;
};

TEST(PalmDocCompress, ProducesTheExactBytesOfTheWorkedExamples) {
    // Each case pins the compressor's choices. In "abcabcabcabc" the token 80 1D is 0x1D = 8*3 +
    // 5, so distance 3 and length 8, and the last 'c' stays literal. In "farthest of the longest"
    // 80 5F is distance 11 and length 10. The pair "abcabc" and "abcabcd" shows that a three-byte
    // match is not taken when it would end the input.
    const std::vector<CompressCase> cases = {
        {"repeated abc", bytesOf("abcabcabcabc"), {0x61, 0x62, 0x63, 0x80, 0x1D, 0x63}},
        {"twenty spaces", Bytes(20, 0x20), {0x20, 0x80, 0x0F, 0x80, 0x5D, 0x20}},
        {"farthest of the longest", Bytes(24, 0x61), {0x61, 0x80, 0x0F, 0x80, 0x5F, 0x61, 0x61, 0x61}},
        {"space folded into letter", {0x20, 0x61}, {0xE1}},
        {"trailing space", {0x61, 0x20}, {0x61, 0x20}},
        {"two spaces", {0x20, 0x20}, {0x20, 0x20}},
        {"escaped run of eight then plain", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0x08, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"pending space before back-reference", bytesOf("hello hello hello"),
         {0x68, 0x65, 0x6C, 0x6C, 0x6F, 0x20, 0x80, 0x37, 0x6F}},
        {"zero bytes", Bytes(5, 0x00), {0x00, 0x80, 0x08, 0x00}},
        {"single byte", {0x41}, {0x41}},
        {"single escaped byte", {0xFF}, {0x01, 0xFF}},
        {"single space", {0x20}, {0x20}},
        {"space before escaped byte", {0x20, 0x85}, {0x20, 0x01, 0x85}},
        {"space before byte below 0x40", {0x20, 0x31}, {0x20, 0x31}},
        {"space breaks an escaped run", {0x81, 0x82, 0x20, 0x83, 0x84}, {0x02, 0x81, 0x82, 0x20, 0x02, 0x83, 0x84}},
        {"nine escaped bytes split into runs of eight and one",
         {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89},
         {0x08, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x01, 0x89}},
        {"match of three is not taken at the end", bytesOf("abcabc"), bytesOf("abcabc")},
        {"match of three before the last byte", bytesOf("abcabcd"), {0x61, 0x62, 0x63, 0x80, 0x18, 0x64}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(compress(c.input)), hex(c.expected)) << c.name;
        // The expected bytes must also decode back to the input, so every worked example is
        // checked in both directions.
        EXPECT_EQ(decompress(c.expected, 4096), c.input) << c.name;
    }
}

TEST(PalmDocCompress, RecordWithoutRepeatsMayGrowBeyondTheRecordLimit) {
    const Bytes input = highBytesWithoutRepeats();
    const Bytes output = compress(input);
    // Every byte is at least 0x80 and so must be escaped, and no match exists. The 4096 bytes
    // therefore become 512 runs of eight, each a count byte plus eight bytes: 512 * 9 = 4608.
    EXPECT_EQ(output.size(), 4608u);
    // Only the compressed form grows; the decoded bytes still fit the 4096-byte limit.
    EXPECT_EQ(decompress(output, 4096), input);
}

TEST(PalmDocCompress, EmptyInputGivesEmptyOutput) {
    std::uint8_t output[1] = {0xAA};
    // A null input of length zero is accepted and yields a count of 0.
    EXPECT_EQ(palmdocCompress(nullptr, 0, output), 0u);
}

struct DecompressCase {
    const char* name;
    Bytes input;
    std::size_t limit;
    std::optional<std::string> expected;
};

void expectDecompressed(const std::vector<DecompressCase>& cases) {
    for (const auto& c : cases) {
        const auto result = decompress(c.input, c.limit);
        if (!c.expected) {
            EXPECT_FALSE(result) << c.name;
        } else {
            // ASSERT_TRUE returns from this helper before a missing result could be dereferenced
            // on the next line.
            ASSERT_TRUE(result) << c.name;
            EXPECT_EQ(std::string(result->begin(), result->end()), *c.expected) << c.name;
        }
    }
}

TEST(PalmDocDecompress, RejectsMalformedDataAndAcceptsTheControlBesideIt) {
    // Each malformed input sits beside a control that differs only in the point at issue. For
    // example, 'a','b',0x80,0x10 is distance 2 and length 3, so it reaches back exactly to 'a' and
    // gives "ababa". The same token after a single byte points before the start. The input
    // 'a',0x80,0x0F,0x80,0x0F expands to 1 + 10 + 10 = 21 bytes, one too many for a limit of 20.
    const std::vector<DecompressCase> cases = {
        {"empty input", {}, 4096, std::nullopt},
        {"control: one literal", {0x41}, 4096, "A"},
        {"run cut short", {0x03, 'a', 'b'}, 4096, std::nullopt},
        {"control: run complete", {0x03, 'a', 'b', 'c'}, 4096, "abc"},
        {"back-reference cut short", {'a', 'b', 'c', 0x80}, 4096, std::nullopt},
        {"control: back-reference complete", {'a', 'b', 'c', 0x80, 0x18}, 4096, "abcabc"},
        {"back-reference before the start", {'a', 0x80, 0x10}, 4096, std::nullopt},
        {"control: back-reference reaching the start", {'a', 'b', 0x80, 0x10}, 4096, "ababa"},
        {"back-reference of distance zero", {'a', 0x80, 0x00}, 4096, std::nullopt},
        {"control: overlapping distance one", {'a', 0x80, 0x08}, 4096, "aaaa"},
        {"literal beyond the limit", {'a', 'b', 'c'}, 2, std::nullopt},
        {"control: literal up to the limit", {'a', 'b', 'c'}, 3, "abc"},
        {"run beyond the limit", {'a', 0x02, 'b', 'c'}, 2, std::nullopt},
        {"control: run up to the limit", {'a', 0x02, 'b', 'c'}, 3, "abc"},
        {"back-reference beyond the limit", {'a', 'b', 'c', 0x80, 0x18}, 5, std::nullopt},
        {"control: back-reference up to the limit", {'a', 'b', 'c', 0x80, 0x18}, 6, "abcabc"},
        {"space pair beyond the limit", {'a', 0xE2}, 2, std::nullopt},
        {"control: space pair up to the limit", {'a', 0xE2}, 3, "a b"},
        {"expansion beyond a record", {'a', 0x80, 0x0F, 0x80, 0x0F}, 20, std::nullopt},
        {"control: expansion up to a record", {'a', 0x80, 0x0F, 0x80, 0x0F}, 21, std::string(21, 'a')},
    };
    expectDecompressed(cases);
}

// The same checks deep inside a record, where tokens are decoded in bulk.
TEST(PalmDocDecompress, RejectsMalformedTokensDeepInsideARecordAndAcceptsTheControl) {
    std::string prefix;
    // 600 bytes cycling through the alphabet; the last one, k = 599, is 599 % 26 = 1, so 'b',
    // which distance 1 repeats three times.
    for (std::size_t k = 0; k < 600; ++k) prefix += static_cast<char>('a' + k % 26);
    const std::string suffix(100, 'z');
    auto record = [&](std::uint16_t distance) {
        Bytes bytes = bytesOf(prefix);
        const unsigned value = 0x8000u + 8u * distance;  // length 3
        // High byte first: distance 600 gives 0x8000 + 4800 = 0x92C0, written as 0x92 then 0xC0.
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes.push_back(static_cast<std::uint8_t>(value));
        const Bytes tail = bytesOf(suffix);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    // Distance 600 reaches the prefix's first byte and copies "abc", while 601 points one byte
    // before it. The full output is 600 + 3 + 100 = 703 bytes, so 702 is the largest limit that
    // fails.
    const std::vector<DecompressCase> cases = {
        {"back-reference before the start", record(601), 4096, std::nullopt},
        {"control: back-reference reaching the start", record(600), 4096, prefix + "abc" + suffix},
        {"back-reference of distance zero", record(0), 4096, std::nullopt},
        {"control: overlapping distance one", record(1), 4096, prefix + std::string(3, prefix.back()) + suffix},
        {"output beyond the limit", record(600), 702, std::nullopt},
        {"control: output up to the limit", record(600), 703, prefix + "abc" + suffix},
    };
    expectDecompressed(cases);
}

TEST(PalmDocDecompress, FailsOnRecordThatExpandsBeyond4096Bytes) {
    // One byte more than 4096; whether it decodes is decided by the limit passed in, not by a
    // fixed record size.
    const Bytes record = compress(Bytes(4097, 'x'));
    EXPECT_FALSE(decompress(record, 4096));
    EXPECT_EQ(decompress(record, 4097), Bytes(4097, 'x'));
}

}  // namespace
}  // namespace rtfqdoc
