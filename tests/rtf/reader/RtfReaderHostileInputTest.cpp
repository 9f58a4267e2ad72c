/*
 * Feeds the reader inputs built to exhaust or confuse it and checks that each read ends with the
 * expected result and error code: \bin counts far beyond the data, a million nested groups,
 * control words of a million letters, a 100 MB picture, a 50 MB fallback or colour table, NUL and
 * 0xFF bytes, and random token soup. GeneratedInputStream produces the large inputs chunk by chunk
 * instead of holding them in memory. CountingReader only tallies text bytes and the picture it is
 * handed. readCounting wraps a stream in a PushbackReader and returns result, error code and byte
 * count, while recordRead records the hook transcript for exact comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "io/MemoryStreams.h"
#include "rtf/reader/RtfReader.h"
#include "support/RecordingReader.h"

namespace rtfqdoc::test {
namespace {

// Delivers prefix, then fillerLength copies of filler, then suffix, in
// 64 KiB chunks, without holding the whole input.
class GeneratedInputStream : public InputStream {
public:
    GeneratedInputStream(std::string prefix, char filler, std::uint64_t fillerLength, std::string suffix)
        : prefix_(std::move(prefix)), filler_(filler), fillerLength_(fillerLength), suffix_(std::move(suffix)) {}

    // Only readChunk delivers data; byte access always answers -1.
    int getByte() override { return -1; }
    int ungetByte(int) override { return -1; }
    // Resetting the position makes the next readChunk start again at the first prefix byte.
    void rewind() override { position_ = 0; }
    bool atEnd() override { return position_ >= total(); }
    // Fills up to 64 KiB per call, crossing part boundaries within one call, and returns 0 once
    // the end is reached. With the prefix "{\\pict " (7 bytes), the first chunk is 7 prefix bytes
    // followed by 65529 filler bytes.
    unsigned readChunk(const std::uint8_t*& data, unsigned& length) override {
        std::size_t n = 0;
        while (n < sizeof buffer_ && position_ < total()) {
            // Copy the rest of whichever part the position is in.
            std::uint64_t i = position_;
            std::size_t count;
            if (i < prefix_.size()) {
                count = std::min(sizeof buffer_ - n, static_cast<std::size_t>(prefix_.size() - i));
                std::memcpy(buffer_ + n, prefix_.data() + i, count);
            } else if ((i -= prefix_.size()) < fillerLength_) {
                // The minimum is taken in 64 bits before narrowing, because the filler that
                // remains can exceed what size_t holds on a 32-bit build.
                count = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer_ - n, fillerLength_ - i));
                std::memset(buffer_ + n, filler_, count);
            } else {
                i -= fillerLength_;
                // Since position_ < total(), i is below the suffix size here, so the subtraction
                // cannot wrap.
                count = std::min(sizeof buffer_ - n, static_cast<std::size_t>(suffix_.size() - i));
                std::memcpy(buffer_ + n, suffix_.data() + i, count);
            }
            n += count;
            position_ += count;
        }
        // The data points into the one member buffer, which the next call overwrites.
        data = buffer_;
        length = static_cast<unsigned>(n);
        return length;
    }

private:
    std::uint64_t total() const { return prefix_.size() + fillerLength_ + suffix_.size(); }

    std::string prefix_;
    char filler_;
    std::uint64_t fillerLength_;
    std::string suffix_;
    std::uint64_t position_ = 0;
    std::uint8_t buffer_[65536];
};

// Counts what it receives and keeps nothing.
class CountingReader : public RtfReader {
public:
    using RtfReader::RtfReader;
    bool Text(const char*, std::int32_t length) override {
        textBytes += static_cast<std::uint64_t>(length);
        return true;
    }
    // Besides the length, checks that the captured picture ends in its closing brace and that the
    // byte just past it is a NUL terminator.
    void Picture(const char*, const char* data, std::int32_t length) override {
        pictureLength = length;
        pictureEndsWell = length > 0 && data[length - 1] == '}' && data[length] == '\0';
    }
    std::uint64_t textBytes = 0;
    // -1 means Picture was never called.
    std::int32_t pictureLength = -1;
    bool pictureEndsWell = false;
};

struct Outcome {
    bool result;
    int code;
    std::uint64_t textBytes;
};

// The error code is read even when Read succeeds, so codes recorded while reading on are visible
// too.
Outcome readCounting(InputStream& input) {
    PushbackReader source(input);
    CountingReader reader(&source);
    const bool result = reader.Read();
    return {result, reader.errorCode(), reader.textBytes};
}

Outcome readCounting(const std::string& rtf) {
    MemoryInputStream input(rtf);
    return readCounting(input);
}

// Each count asks for far more bytes than follow, including one beyond the 32-bit range and one
// inside a skipped header group, and each must fail with code 10 rather than wait for data.
TEST(RtfReaderHostileInput, HugeBinCountWithLittleDataFailsWithoutReadingOn) {
    for (const char* rtf : {"\\bin200000000 abc", "\\bin2147483647 abc", "\\bin99999999999999 abc",
                            "{\\header\\bin200000000 abc"}) {
        const Outcome outcome = readCounting(rtf);
        EXPECT_FALSE(outcome.result) << rtf;
        EXPECT_EQ(outcome.code, 10) << rtf;
    }
    // Here the three bytes "abc" after the delimiting space are exactly the data \bin3 asks for.
    EXPECT_TRUE(readCounting("\\bin3 abc").result);  // control
}

TEST(RtfReaderHostileInput, MillionNestedGroups) {
    const std::size_t depth = 1'000'000;
    const std::string open(depth, '{');
    const Outcome unclosed = readCounting(open + "x");
    EXPECT_FALSE(unclosed.result);
    EXPECT_EQ(unclosed.code, 3);
    // The x inside the million open groups still reaches Text before the read reports code 3.
    EXPECT_EQ(unclosed.textBytes, 1u);

    const Outcome closed = readCounting(open + "x" + std::string(depth, '}'));  // control
    EXPECT_TRUE(closed.result);

    // One close brace more than the opens yields code 1.
    const Outcome extra = readCounting(open + std::string(depth + 1, '}'));
    EXPECT_EQ(extra.code, 1);
}

TEST(RtfReaderHostileInput, DeepGroupsThatEachChangeAProperty) {
    std::string rtf;
    // Alternating \b and \b0 gives every one of the 100,000 levels a property state that differs
    // from its parent's.
    for (int i = 0; i < 100'000; ++i) rtf += i % 2 ? "{\\b0 " : "{\\b ";
    rtf += "x";
    const Outcome unclosed = readCounting(rtf);
    EXPECT_EQ(unclosed.code, 3);
    rtf += std::string(100'000, '}');
    EXPECT_TRUE(readCounting(rtf).result);  // control
}

TEST(RtfReaderHostileInput, VeryLongControlWordIsCutAndUnknown) {
    const std::string name(10'000, 'q');
    const RecordedRead read = recordRead("\\" + name + "12345678901234567890123 x");
    EXPECT_TRUE(read.result);
    // The name is kept to its first 29 letters and the 23-digit parameter is clamped to
    // 2147483647.
    EXPECT_EQ(read.hooks(), "UnknownWord " + name.substr(0, 29) + "2147483647\nText x\n");

    const std::string million(1'000'000, 'q');
    EXPECT_TRUE(readCounting("\\" + million + " x").result);
    // A word that ends the input is accepted, but a trailing minus with no digits after it gives
    // code 10.
    EXPECT_EQ(readCounting("\\" + million).code, 0);
    EXPECT_EQ(readCounting("\\" + million + "-").code, 10);
}

TEST(RtfReaderHostileInput, HundredMegabytePictureIsCapturedWhole) {
    const std::uint64_t size = 100'000'000;
    GeneratedInputStream input("{\\pict ", 'a', size, "}x");
    PushbackReader source(input);
    CountingReader reader(&source);
    EXPECT_TRUE(reader.Read());
    // "{\\pict" (6 bytes) plus the 100,000,000 filler bytes plus "}" makes size + 7; the space
    // after \pict is not kept.
    EXPECT_EQ(reader.pictureLength, static_cast<std::int32_t>(size + 7));
    EXPECT_TRUE(reader.pictureEndsWell);
    EXPECT_EQ(reader.textBytes, 1u);

    GeneratedInputStream unclosed("{\\pict ", 'a', size, "");
    const Outcome outcome = readCounting(unclosed);
    // A picture cut off by the end of input gives code 12.
    EXPECT_EQ(outcome.code, 12);
}

// A fallback as long as \uc allows is dropped as it comes, and a colour
// table keeps a bounded number of entries, however large.
TEST(RtfReaderHostileInput, LongestFallbackAndHugeColourTable) {
    const std::uint64_t size = 50'000'000;
    GeneratedInputStream fallback("\\uc2147483647\\u233", 'a', size, "{}x");
    const Outcome dropped = readCounting(fallback);
    EXPECT_TRUE(dropped.result);
    EXPECT_EQ(dropped.textBytes, 2u);  // the \u character and the x after the braces

    GeneratedInputStream kept("\\uc2147483647\\u21335", 'a', size, "{}x");  // control: no fallback dropped
    EXPECT_EQ(readCounting(kept).textBytes, size + 1);

    // A table of 50 million ";" followed by colour indices far past its end and at the 32-bit
    // maximum must still leave only x and y as text.
    GeneratedInputStream table("{\\colortbl", ';', size, "}\\chcbpat49999999 x\\chcbpat2147483647 y");
    const Outcome colours = readCounting(table);
    EXPECT_TRUE(colours.result);
    EXPECT_EQ(colours.textBytes, 2u);
}

TEST(RtfReaderHostileInput, NulAndFFBytesAnywhere) {
    const std::string nul(1, '\0');
    const std::string ff = "\xFF";
    for (const std::string& rtf : {
             "\\" + nul + "a" + ff,
             "\\b" + nul + ff,
             "{\\fonttbl{\\f0 A" + ff + nul + "B;}}x",
             "{\\colortbl;\\red1" + nul + "\\green2" + ff + "\\blue3;}",
             "{\\info " + nul + ff + "}",
             "\\'" + nul + ff,
             "\\mac " + ff + "\\'ff" + nul,
         }) {
        const RecordedRead read = recordRead(rtf);
        // Whatever the bytes, a failed read must carry a nonzero code.
        EXPECT_TRUE(read.result || read.errorCode != 0) << printable(rtf);
    }
}

// Snippets of RTF and of broken RTF glued at random: the reader must end
// every input with a result that agrees with its error code, the same
// however the input is cut into chunks, and never read out of bounds (the
// sanitizer build shows that).
TEST(RtfReaderHostileInput, RandomTokenSoupEndsCleanly) {
    // The pieces mix whole and partial escapes, \bin with good, bad and missing parameters,
    // destinations, Unicode escapes, raw high bytes and backslashed line breaks.
    const char* const pieces[] = {
        "{", "}", "\\", "\\'", "\\'4", "e9", "\\bin", "\\bin2 ", "\\bin-3", "9", "-", " ", ";", "x",
        "\xFF", "\x8E", "\r\n", "\\fonttbl", "\\colortbl", "\\stylesheet", "\\info", "\\pict",
        "\\*", "\\bkmkstart", "\\do", "\\header", "\\f0", "\\f", "\\red1", "\\green2", "\\blue3",
        "\\par", "\\cell", "\\b", "\\plain", "\\pard", "\\mac", "\\deff1", "\\blipuid ", "\\{", "\\}",
        "\\u233", "\\u-3913", "\\uc2", "\\uc", "\\v", "\\v0", "\\chcbpat1", "\\up8", "\\dn", "\\\n", "\\\r",
    };
    // A fixed-seed linear congruential generator makes all 3000 rounds the same on every run; bits
    // above the lowest 8 are used because an LCG's low bits repeat over short periods.
    std::uint32_t state = 12345;
    const auto random = [&state](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string rtf;
        // Each input has 1 to 40 pieces, and one in four also gets a trailing NUL.
        const std::uint32_t count = 1 + random(40);
        for (std::uint32_t i = 0; i < count; ++i) rtf += pieces[random(std::size(pieces))];
        if (random(4) == 0) rtf.push_back('\0');
        const RecordedRead read = recordRead(rtf);
        // A successful read may still carry code 4 or 12, which the reader records while reading
        // on.
        if (read.result)
            EXPECT_TRUE(read.errorCode == 0 || read.errorCode == 4 || read.errorCode == 12) << printable(rtf);
        else
            EXPECT_NE(read.errorCode, 0) << printable(rtf);
        // Chunk boundaries change nothing.
        const RecordedRead byteByByte = recordRead(rtf, 1);
        // Reading the same input one byte per chunk must give the identical hook transcript and
        // code.
        EXPECT_EQ(byteByByte.hooks(), read.hooks()) << printable(rtf);
        EXPECT_EQ(byteByByte.errorCode, read.errorCode) << printable(rtf);
    }
}

}  // namespace
}  // namespace rtfqdoc::test
