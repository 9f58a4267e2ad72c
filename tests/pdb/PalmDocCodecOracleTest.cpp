#include "pdb/PalmDocCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/GeneratedText.h"
#include "support/ReferencePalmDocCompressor.h"

namespace rtfqdoc {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::Random;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One byte from each class the literal rules tell apart.
std::uint8_t byteOfClass(Random& random, std::size_t byteClass) {
    static constexpr std::array<std::array<std::uint8_t, 2>, 7> ranges = {{
        {0x00, 0x00}, {0x01, 0x08}, {0x09, 0x1F}, {0x20, 0x20}, {0x21, 0x3F}, {0x40, 0x7F}, {0x80, 0xFF}}};
    const auto [low, high] = ranges[byteClass % ranges.size()];
    return static_cast<std::uint8_t>(low + random.below(high - low + 1u));
}

Bytes randomBytes(Random& random, std::size_t length) { return bytesOf(testing::randomBinary(length, random.next())); }
Bytes prose(Random& random, std::size_t length) { return bytesOf(testing::englishProse(length, random.next())); }
Bytes source(Random& random, std::size_t length) { return bytesOf(testing::sourceCode(length, random.next())); }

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
};
constexpr std::array<Kind, 8> kKinds = {{{"random bytes", randomBytes},
                                         {"prose", prose},
                                         {"source", source},
                                         {"runs", runs},
                                         {"spaced classes", spacedClasses},
                                         {"small alphabet", smallAlphabet},
                                         {"window edge", windowEdge},
                                         {"mixed", mixed}}};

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

TEST(PalmDocCompressOracle, MatchesTheForwardScanByteForByteAndRoundTrips) {
    constexpr std::size_t kRecordsPerKind = 5000;
    Random random(0x5EED);
    Bytes output(palmdocCompressBound(4096));
    Bytes restored(4096);
    for (const Kind& kind : kKinds) {
        std::size_t compared = 0;
        for (std::size_t r = 0; r < kRecordsPerKind; ++r) {
            const std::size_t length = kind.generate == windowEdge ? 2048 + random.below(2049) : recordLength(random);
            const Bytes input = kind.generate(random, length);
            const std::size_t size = palmdocCompress(input.data(), input.size(), output.data());
            const Bytes expected = testing::referencePalmDocCompress(input.data(), input.size());
            ASSERT_EQ(Bytes(output.begin(), output.begin() + size), expected)
                << kind.name << " record " << r << " of " << input.size() << " bytes";
            ASSERT_EQ(palmdocDecompress(output.data(), size, restored.data(), 4096),
                      static_cast<std::ptrdiff_t>(input.size()))
                << kind.name << " record " << r;
            ASSERT_TRUE(std::equal(input.begin(), input.end(), restored.begin())) << kind.name << " record " << r;
            ++compared;
        }
        EXPECT_EQ(compared, kRecordsPerKind) << kind.name;
    }
}

}  // namespace
}  // namespace rtfqdoc
