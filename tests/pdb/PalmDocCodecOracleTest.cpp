#include "pdb/PalmDocCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "support/GeneratedText.h"
#include "support/GuardedBuffer.h"
#include "support/ReferencePalmDocCompressor.h"
#include "support/ReferencePalmDocDecompressor.h"

namespace rtfqdoc {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::Random;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One byte from each class the literal rules tell apart.
std::uint8_t byteOfClass(Random& random, std::size_t byteClass) {
    static constexpr std::array<std::array<std::uint8_t, 2>, 7> ranges = {{
        {0x00, 0x00}, {0x01, 0x08}, {0x09, 0x1F}, {0x20, 0x20}, {0x21, 0x3F}, {0x40, 0x7F}, {0x80, 0xFF}}};
    const auto [low, high] = ranges[byteClass % ranges.size()];
    return static_cast<std::uint8_t>(low + random.below(high - low + 1u));
}

Bytes randomBytes(Random& random, std::size_t length) { return bytesOf(test::randomBinary(length, random.next())); }
Bytes prose(Random& random, std::size_t length) { return bytesOf(test::englishProse(length, random.next())); }
Bytes source(Random& random, std::size_t length) { return bytesOf(test::sourceCode(length, random.next())); }

// Runs of one byte, from a few bytes of different classes, so that matches
// overlap their own candidate and stop at the 10-byte cap.
Bytes runs(Random& random, std::size_t length) {
    Bytes bytes;
    while (bytes.size() < length) bytes.insert(bytes.end(), 1 + random.below(30), byteOfClass(random, random.below(7)));
    bytes.resize(length);
    return bytes;
}

// Every byte class, often right after a space.
Bytes spacedClasses(Random& random, std::size_t length) {
    Bytes bytes;
    while (bytes.size() < length) {
        if (random.chance(50)) bytes.push_back(0x20);
        bytes.push_back(byteOfClass(random, random.below(7)));
    }
    bytes.resize(length);
    return bytes;
}

// Two or three symbols: many earlier occurrences of equal length compete.
Bytes smallAlphabet(Random& random, std::size_t length) {
    const std::array<std::uint8_t, 3> symbols = {byteOfClass(random, random.below(7)),
                                                 byteOfClass(random, random.below(7)), 0x20};
    const std::size_t count = 2 + random.below(2);
    Bytes bytes(length);
    for (auto& b : bytes) b = symbols[random.below(count)];
    return bytes;
}

// A phrase repeated at distances around the window size, with random filler
// between, so that occurrences enter and leave the window.
Bytes windowEdge(Random& random, std::size_t length) {
    const Bytes phrase = prose(random, 3 + random.below(14));
    Bytes bytes;
    while (bytes.size() < length) {
        bytes.insert(bytes.end(), phrase.begin(), phrase.end());
        const std::size_t gap = 2047 - phrase.size() - 8 + random.below(17);
        const Bytes filler = randomBytes(random, random.chance(50) ? gap : random.below(64));
        bytes.insert(bytes.end(), filler.begin(), filler.end());
    }
    bytes.resize(length);
    return bytes;
}

// Pieces of all the other kinds one after another.
Bytes mixed(Random& random, std::size_t length);

using Generator = Bytes (*)(Random&, std::size_t);
struct Kind {
    const char* name;
    Generator generate;
    std::size_t records;
};
// Window-edge records are all long and full of random filler, the slowest
// case for the forward scan, hence fewer of them.
constexpr std::array<Kind, 8> kKinds = {{{"random bytes", randomBytes, 10000},
                                         {"prose", prose, 10000},
                                         {"source", source, 10000},
                                         {"runs", runs, 10000},
                                         {"spaced classes", spacedClasses, 10000},
                                         {"small alphabet", smallAlphabet, 10000},
                                         {"window edge", windowEdge, 3000},
                                         {"mixed", mixed, 10000}}};

Bytes mixed(Random& random, std::size_t length) {
    Bytes bytes;
    while (bytes.size() < length) {
        const Bytes piece = kKinds[random.below(kKinds.size() - 1)].generate(random, 1 + random.below(300));
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    bytes.resize(length);
    return bytes;
}

// Lengths 1 to 4096, evenly spread on a log scale: short records are the
// most frequent, full records still come up often.
std::size_t recordLength(Random& random) {
    const double u = static_cast<double>(random.next() >> 11) / 9007199254740992.0;
    return static_cast<std::size_t>(std::exp(u * std::log(4097.0)));
}

// Compresses input placed against a guard page (so that a read past its end
// crashes) and checks the bytes against the forward scan and the round trip.
void expectCompressedLikeTheForwardScan(test::GuardedBuffer& guarded, const Bytes& input, const char* kind,
                                        std::size_t record) {
    const std::uint8_t* placed = guarded.place(input.data(), input.size());
    Bytes output(palmdocCompressBound(input.size()));
    const std::size_t size = palmdocCompress(placed, input.size(), output.data());
    output.resize(size);
    ASSERT_EQ(output, test::referencePalmDocCompress(input.data(), input.size()))
        << kind << " record " << record << " of " << input.size() << " bytes";
    Bytes restored(input.size());
    ASSERT_EQ(palmdocDecompress(output.data(), size, restored.data(), restored.size()),
              static_cast<std::ptrdiff_t>(input.size()))
        << kind << " record " << record;
    ASSERT_EQ(restored, input) << kind << " record " << record;
}

class PalmDocCompressOracle : public ::testing::TestWithParam<Kind> {};

// Tens of thousands of records in all, split by kind so that they run in
// parallel.
TEST_P(PalmDocCompressOracle, MatchesTheForwardScanByteForByteAndRoundTrips) {
    const Kind& kind = GetParam();
    Random random(std::hash<std::string>{}(kind.name));
    test::GuardedBuffer guarded(4096);
    ASSERT_TRUE(guarded.valid());
    for (std::size_t r = 0; r < kind.records; ++r) {
        const std::size_t length = kind.generate == windowEdge ? 2048 + random.below(2049) : recordLength(random);
        ASSERT_NO_FATAL_FAILURE(expectCompressedLikeTheForwardScan(guarded, kind.generate(random, length), kind.name, r));
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, PalmDocCompressOracle, ::testing::ValuesIn(kKinds),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

// The index is rebuilt every 4096 positions of a longer input; matches still
// reach back across the seam.
TEST(PalmDocCompressOracle, InputsLongerThanARecordMatchTheForwardScanToo) {
    Random random(42);
    test::GuardedBuffer guarded(20000);
    ASSERT_TRUE(guarded.valid());
    for (std::size_t r = 0; r < 8; ++r) {
        const Kind& kind = kKinds[r % kKinds.size()];
        ASSERT_NO_FATAL_FAILURE(
            expectCompressedLikeTheForwardScan(guarded, kind.generate(random, 8193 + random.below(9000)), kind.name, r));
    }
}

// Inputs of up to 512 bytes have a finder of their own; every kind at the
// lengths on both sides of that seam, and the shortest that hold a match.
TEST(PalmDocCompressOracle, LengthsAroundTheShortInputSeamMatchTheForwardScan) {
    Random random(512);
    test::GuardedBuffer guarded(4096);
    ASSERT_TRUE(guarded.valid());
    const std::size_t lengths[] = {1, 3, 4, 5, 11, 12, 13, 50, 510, 511, 512, 513, 514};
    for (std::size_t r = 0; r < 20; ++r)
        for (const Kind& kind : kKinds)
            for (const std::size_t length : lengths)
                ASSERT_NO_FATAL_FAILURE(
                    expectCompressedLikeTheForwardScan(guarded, kind.generate(random, length), kind.name, r));
}

// Token streams mostly well formed, with back-references now and then
// reaching before the start or at distance 0, cut anywhere, or decoded
// with too small a limit.
Bytes tokenStream(Random& random) {
    Bytes tokens;
    std::size_t produced = 0;
    const std::size_t count = 1 + random.below(random.chance(20) ? 2000 : 60);
    for (std::size_t t = 0; t < count; ++t) {
        const std::size_t roll = random.below(100);
        if (roll < 30) {
            const std::uint8_t b = random.chance(50) ? byteOfClass(random, 5) : byteOfClass(random, 2);
            tokens.push_back(b);
            ++produced;
        } else if (roll < 40) {
            tokens.push_back(static_cast<std::uint8_t>(0xC0 + random.below(64)));
            produced += 2;
        } else if (roll < 50) {
            const auto run = static_cast<std::uint8_t>(1 + random.below(8));
            tokens.push_back(run);
            for (unsigned k = 0; k < run; ++k) tokens.push_back(random.byte());
            produced += run;
        } else {
            std::size_t distance = 1 + random.below(std::min<std::size_t>(produced ? produced : 1, 2047));
            if (random.chance(2)) distance = random.chance(50) ? 0 : std::min<std::size_t>(produced + 1, 2047);
            const std::size_t length = 3 + random.below(8);
            const unsigned value = 0x8000u + 8u * static_cast<unsigned>(distance) + static_cast<unsigned>(length - 3);
            tokens.push_back(static_cast<std::uint8_t>(value >> 8));
            tokens.push_back(static_cast<std::uint8_t>(value));
            produced += length;
        }
    }
    if (random.chance(5)) tokens.resize(random.below(tokens.size() + 1));
    return tokens;
}

TEST(PalmDocDecompressOracle, AgreesWithTokenByTokenDecodingOnWellFormedAndMalformedData) {
    constexpr std::size_t kStreams = 20000;
    Random random(7);
    test::GuardedBuffer guardedInput(1 << 15);
    test::GuardedBuffer guardedOutput(1 << 15);
    ASSERT_TRUE(guardedInput.valid() && guardedOutput.valid());
    std::size_t failures = 0;
    for (std::size_t s = 0; s < kStreams; ++s) {
        const Bytes tokens = s % 10 == 0 ? randomBytes(random, random.below(3000)) : tokenStream(random);
        const auto expectedFull = test::referencePalmDocDecompress(tokens.data(), tokens.size(), 1 << 15);
        std::size_t limit = expectedFull ? expectedFull->size() : 4096;
        if (random.chance(30) && limit > 0) limit -= 1 + random.below(std::min<std::size_t>(limit, 20));
        const auto expected = test::referencePalmDocDecompress(tokens.data(), tokens.size(), limit);

        const std::uint8_t* input = guardedInput.place(tokens.data(), tokens.size());
        std::uint8_t* output = guardedOutput.tail(limit);
        const std::ptrdiff_t size = palmdocDecompress(input, tokens.size(), output, limit);
        if (!expected) {
            ASSERT_EQ(size, -1) << "stream " << s;
            ++failures;
        } else {
            ASSERT_EQ(size, static_cast<std::ptrdiff_t>(expected->size())) << "stream " << s;
            ASSERT_TRUE(std::equal(expected->begin(), expected->end(), output)) << "stream " << s;
        }
    }
    // Both outcomes are exercised in earnest.
    EXPECT_GT(failures, kStreams / 10);
    EXPECT_LT(failures, kStreams * 9 / 10);
}

}  // namespace
}  // namespace rtfqdoc
