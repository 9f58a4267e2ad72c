// Hostile inputs that announce or nest far more than they hold: the program
// ends with its error code (or converts what is there) and its peak memory
// stays within a bound set by what the input really holds, not by what it
// announces. The inputs are generated here; none is kept in the repository.
//
// Memory is the peak resident size of the program run as a child, above what
// a tiny input costs in the same build. Under AddressSanitizer every
// allocation carries red zones and the bounds are doubled.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/PdbBytes.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::Bytes;
using test::TempFolder;

constexpr long kMegabyte = 1024;  // ru_maxrss counts kilobytes
#ifdef __SANITIZE_ADDRESS__
constexpr long kAllowanceFactor = 2;
#else
constexpr long kAllowanceFactor = 1;
#endif

// Writes the input file piece by piece, so that the test itself never holds
// a hundred megabytes.
using Generator = std::function<void(std::ofstream&)>;

void repeat(std::ofstream& out, const std::string& piece, std::size_t count) {
    std::string block;
    for (std::size_t i = 0; i < 4096 && i < count; ++i) block += piece;
    const std::size_t perBlock = count < 4096 ? count : 4096;
    for (std::size_t done = 0; done < count; done += perBlock) {
        const std::size_t now = count - done < perBlock ? count - done : perBlock;
        out.write(block.data(), static_cast<std::streamsize>(now * piece.size()));
    }
}

void bytes(std::ofstream& out, const Bytes& data) {
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// A rich document whose first body record holds the given item bytes.
Bytes richDocument(const Bytes& items) {
    test::PdbLayout layout;
    layout.name = "Rich";
    layout.type = 0x51444F43;     // QDOC
    layout.creator = 0x516C6F6E;  // Qlon
    Bytes header = test::docHeaderBytes(5, static_cast<std::uint32_t>(items.size()), 1);
    test::putWord(header, static_cast<std::uint16_t>(items.size()));
    layout.records = {{0, 0, header}, {0, 0, items}};
    return test::pdbBytes(layout);
}

const Bytes kParagraph = {0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct BoundCase {
    const char* name;
    const char* extension;
    std::vector<std::string> flags;  // before the file names; "-d" decodes
    Generator generate;
    int expectedStatus;
    long allowanceMb;  // peak memory allowed above a tiny conversion's
};

void PrintTo(const BoundCase& bound, std::ostream* out) { *out << bound.name; }

test::ChildResult runProgram(const std::vector<std::string>& arguments) {
    return test::runInChild([&arguments]() {
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // Freed memory that AddressSanitizer holds back would count as used.
        setenv("ASAN_OPTIONS", "quarantine_size_mb=8:malloc_context_size=5", 1);
        execv(argv[0], argv.data());
        return 127;
    });
}

test::ChildResult runCase(const TempFolder& folder, const std::vector<std::string>& flags, const std::string& input) {
    std::vector<std::string> arguments{RTFQDOC_BINARY};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    arguments.push_back(input);
    arguments.push_back(folder.file("output"));
    if (flags.empty() || flags.front() != "-d") arguments.push_back("Title");
    return runProgram(arguments);
}

// What converting a one-line RTF file costs in this build.
long baselineKb() {
    static const long baseline = []() {
        TempFolder folder;
        const std::string input = folder.file("tiny.rtf");
        std::ofstream(input) << "{\\rtf1 tiny}";
        return runCase(folder, {}, input).maxResidentKb;
    }();
    return baseline;
}

class ResourceBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ResourceBound, EndsWithItsStatusWithinItsMemory) {
    const BoundCase& bound = GetParam();
    TempFolder folder;
    const std::string input = folder.file(std::string("input.") + bound.extension);
    {
        std::ofstream out(input, std::ios::binary);
        bound.generate(out);
        ASSERT_TRUE(out.good());
    }
    const long baseline = baselineKb();
    ASSERT_GT(baseline, 0);

    const test::ChildResult result = runCase(folder, bound.flags, input);

    ASSERT_FALSE(result.killed) << "did not finish";
    ASSERT_TRUE(result.exited) << "died of signal " << result.signal;
    EXPECT_EQ(result.status, bound.expectedStatus) << result.output;
    EXPECT_LE(result.maxResidentKb - baseline, bound.allowanceMb * kAllowanceFactor * kMegabyte)
        << "peak " << result.maxResidentKb / kMegabyte << " MB, a tiny input " << baseline / kMegabyte << " MB";
    unlink(input.c_str());
}

// A font table whose names need more than the 64 KiB of the font names
// item, with a style sheet, so that -ps keeps every font.
void fontNamesPast64Kilobytes(std::ofstream& out) {
    out << "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int font = 0; font < 3000; ++font) out << "{\\f" << font << "\\fswiss A font with a long name " << font << ";}";
    out << "}{\\stylesheet{\\s0\\f1 Normal;}}\\f2999 last \\f1 first\\par}";
}

const std::string kPicturePrefix = "{\\rtf1\\ansi Before.{\\pict\\pngblip\\picw10\\pich10 ";

INSTANTIATE_TEST_SUITE_P(
    Inputs, ResourceBound,
    ::testing::Values(
        BoundCase{"GroupsNestedAMillionDeep", "rtf", {},
                  [](std::ofstream& out) {
                      out << "{\\rtf1\\ansi ";
                      repeat(out, "{", 1000000);
                      out << "deep";
                      repeat(out, "}", 1000000);
                      out << "}";
                  },
                  0, 16},
        BoundCase{"GroupsNestedAMillionDeepEachChangingTheFormat", "rtf", {},
                  [](std::ofstream& out) {
                      out << "{\\rtf1\\ansi ";
                      repeat(out, "{\\b {\\b0 ", 500000);
                      out << "deep";
                      repeat(out, "}", 1000000);
                      out << "}";
                  },
                  0, 256},
        BoundCase{"ControlGroupsNestedTenDeep", "rtf", {},
                  [](std::ofstream& out) { out << "{\\rtf1\\ansi {{{{{{{{{{deep}}}}}}}}}}}"; }, 0, 16},
        BoundCase{"BinaryCountOf200MegabytesWithLittleData", "rtf", {},
                  [](std::ofstream& out) { out << "{\\rtf1\\ansi text \\bin200000000 abc}"; }, 5, 16},
        BoundCase{"ControlBinaryCountMatchingItsData", "rtf", {},
                  [](std::ofstream& out) { out << "{\\rtf1\\ansi text \\bin3 abc}"; }, 0, 16},
        BoundCase{"PictureOf100MegabytesKept", "rtf", {"-pp"},
                  [](std::ofstream& out) {
                      out << kPicturePrefix;
                      repeat(out, "89504e470d0a1a0a0000000d49484452", 100 * 1024 * 1024 / 32);
                      out << "}After.\\par}";
                  },
                  0, 320},
        BoundCase{"ControlWordOfAMillionLetters", "rtf", {},
                  [](std::ofstream& out) {
                      out << "{\\rtf1\\ansi text \\";
                      repeat(out, "a", 1000000);
                      out << " more}";
                  },
                  0, 16},
        BoundCase{"FontTableOf100000Fonts", "rtf", {"-ps"},
                  [](std::ofstream& out) {
                      out << "{\\rtf1\\ansi{\\fonttbl";
                      for (int font = 0; font < 100000; ++font) out << "{\\f" << font << "\\fswiss Font " << font << ";}";
                      out << "}\\f99999 last \\f0 first\\par}";
                  },
                  0, 64},
        BoundCase{"FontNamesPast64KilobytesWithTheStyleSheetKept", "rtf", {"-ps"},
                  [](std::ofstream& out) { fontNamesPast64Kilobytes(out); }, 0, 16},
        BoundCase{"ControlFontNamesPast64KilobytesWithoutTheStyleSheet", "rtf", {},
                  [](std::ofstream& out) { fontNamesPast64Kilobytes(out); }, 0, 16},
        // 21 million paragraphs need more than the 65,535 records a database
        // can count: the conversion stops with code 4 when the limit is
        // passed, without holding the rest.
        BoundCase{"ParagraphsPastTheRecordLimit", "rtf", {"-n"},
                  [](std::ofstream& out) {
                      out << "{\\rtf1\\ansi ";
                      repeat(out, "\\par ", 21000000);
                      out << "}";
                  },
                  4, 64},
        BoundCase{"ColourTableOf100000Entries", "rtf", {},
                  [](std::ofstream& out) {
                      out << "{\\rtf1\\ansi{\\colortbl;";
                      for (int colour = 0; colour < 100000; ++colour) {
                          out << "\\red" << colour % 256 << "\\green" << colour / 256 % 256 << "\\blue7;";
                      }
                      out << "}\\cf99999 last \\cf1 first\\par}";
                  },
                  0, 32},
        BoundCase{"DatabaseAnnouncing65535RecordsWithNone", "pdb", {"-d"},
                  [](std::ofstream& out) {
                      test::PdbLayout layout;
                      Bytes file = test::pdbBytes(layout);
                      file[76] = 0xFF;
                      file[77] = 0xFF;
                      bytes(out, file);
                  },
                  3, 16},
        BoundCase{"RecordOffsetsRunningBackwards", "pdb", {"-d"},
                  [](std::ofstream& out) {
                      test::PdbLayout layout;
                      layout.records = {{0, 0, test::docHeaderBytes(1, 10, 2, {5, 5})},
                                      {0, 0, test::bytesOf("hello")},
                                      {0, 0, test::bytesOf("world")}};
                      Bytes file = test::pdbBytes(layout);
                      // Record 2 starts before record 1: record 1 would be
                      // four gigabytes long.
                      file[78 + 8 * 2 + 3] = static_cast<std::uint8_t>(file[78 + 8 * 1 + 3] - 1);
                      bytes(out, file);
                  },
                  3, 16},
        BoundCase{"ControlRecordOffsetsRunningForwards", "pdb", {"-d"},
                  [](std::ofstream& out) {
                      test::PdbLayout layout;
                      layout.records = {{0, 0, test::docHeaderBytes(1, 10, 2, {5, 5})},
                                      {0, 0, test::bytesOf("hello")},
                                      {0, 0, test::bytesOf("world")}};
                      bytes(out, test::pdbBytes(layout));
                  },
                  0, 16},
        BoundCase{"RichDocumentItemLengthsFarPastTheEnd", "pdb", {"-d"},
                  [](std::ofstream& out) {
                      Bytes items = kParagraph;
                      // An attachment announcing almost four gigabytes and
                      // holding two bytes.
                      const Bytes attachment = {0x06, 0x02, 0xFF, 0xFF, 0xFF, 0xF0, 'a', 'b'};
                      items.insert(items.end(), attachment.begin(), attachment.end());
                      bytes(out, richDocument(items));
                  },
                  4, 16},
        BoundCase{"RichDocumentRunLongerThanItsRecord", "pdb", {"-d"},
                  [](std::ofstream& out) {
                      Bytes items = kParagraph;
                      const Bytes run = {0x01, 0xFF, 0xFF, 0x00, 0x18, 0x00, 0x00, 'a', 'b'};
                      items.insert(items.end(), run.begin(), run.end());
                      bytes(out, richDocument(items));
                  },
                  4, 16},
        BoundCase{"ControlRichDocumentWithItsItemsWhole", "pdb", {"-d"},
                  [](std::ofstream& out) {
                      Bytes items = kParagraph;
                      const Bytes run = {0x01, 0x00, 0x02, 0x00, 0x18, 0x00, 0x00, 'a', 'b'};
                      items.insert(items.end(), run.begin(), run.end());
                      bytes(out, richDocument(items));
                  },
                  0, 16}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

// Inputs of one shape at two sizes, the second four times the first:
// converting it takes about four times the processor time (at most eight; a
// cost that grows with the square of the input would take sixteen), and the
// peak memory of both stays within twice the larger of the input and the
// written document, plus 32 MB. The sizes are modest; bench/shapes.sh runs
// the same shapes at hundreds of megabytes.
struct GrowthCase {
    const char* name;
    std::vector<std::string> flags;
    std::function<void(std::ofstream&, std::size_t)> generate;  // with a count of pieces
    std::size_t count;                                           // of the smaller input
};

void PrintTo(const GrowthCase& growth, std::ostream* out) { *out << growth.name; }

class Growth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(Growth, FourTimesTheInputTakesAboutFourTimesTheTimeWithinTheMemoryBound) {
    const GrowthCase& growth = GetParam();
    TempFolder folder;
    double cpuSeconds[2] = {};
    for (int run = 0; run < 2; ++run) {
        const std::size_t count = growth.count * (run == 0 ? 1 : 4);
        const std::string input = folder.file("input.rtf");
        {
            std::ofstream out(input, std::ios::binary);
            out << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}";
            growth.generate(out, count);
            out << "}";
            ASSERT_TRUE(out.good());
        }
        // Processor time also counts page faults and waits that other work
        // on the machine lengthens: the quickest of a few runs is the one
        // compared.
        cpuSeconds[run] = std::numeric_limits<double>::max();
        for (int attempt = 0; attempt < 3; ++attempt) {
            const test::ChildResult result = runCase(folder, growth.flags, input);
            ASSERT_FALSE(result.killed) << "did not finish";
            ASSERT_TRUE(result.exited) << "died of signal " << result.signal;
            ASSERT_EQ(result.status, 0) << result.output;
            const auto inputSize = static_cast<long>(std::filesystem::file_size(input));
            const auto outputSize = static_cast<long>(std::filesystem::file_size(folder.file("output")));
            const long boundKb = (2 * std::max(inputSize, outputSize) / 1024 + 32 * kMegabyte) * kAllowanceFactor;
            EXPECT_LE(result.maxResidentKb, boundKb)
                << count << " pieces: input " << inputSize / 1000000 << " MB, document " << outputSize / 1000000
                << " MB, peak " << result.maxResidentKb / kMegabyte << " MB";
            cpuSeconds[run] = std::min(cpuSeconds[run], result.cpuSeconds);
        }
        unlink(input.c_str());
    }
    // A floor keeps a fast small run from making the ratio noise.
    EXPECT_LE(cpuSeconds[1], 8 * std::max(cpuSeconds[0], 0.05))
        << cpuSeconds[0] << " s, then " << cpuSeconds[1] << " s for four times the input";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Growth,
    ::testing::Values(
        GrowthCase{"NestedGroupsEachChangingTheFormat", {"-n"},
                   [](std::ofstream& out, std::size_t count) {
                       repeat(out, "{\\b{\\b0", count);
                       out << " deep";
                       repeat(out, "}}", count);
                   },
                   400000},
        GrowthCase{"EmptyParagraphs", {"-n"},
                   [](std::ofstream& out, std::size_t count) { repeat(out, "\\par ", count); }, 1000000},
        GrowthCase{"OneLetterRuns", {"-n"},
                   [](std::ofstream& out, std::size_t count) { repeat(out, "{\\b x}", count); }, 500000},
        GrowthCase{"DistinctPicturesKept", {"-n", "-pp"},
                   [](std::ofstream& out, std::size_t count) {
                       char picture[64];
                       for (std::size_t i = 0; i < count; ++i) {
                           std::snprintf(picture, sizeof picture, "{\\pict\\pngblip 89504e47%08zx}", i);
                           out << picture;
                       }
                   },
                   4000},
        // Each entry is a few bytes of input that the reader and the
        // builder both hold until the table is handed on; -ps keeps them all.
        GrowthCase{"FontTableFlood", {"-n", "-ps"},
                   [](std::ofstream& out, std::size_t count) {
                       out << "{\\fonttbl";
                       for (std::size_t font = 1; font <= count; ++font) out << "{\\f" << font << " A;}";
                       out << "}\\f" << count << " last\\par";
                   },
                   1000000},
        GrowthCase{"PlainText", {"-n"},
                   [](std::ofstream& out, std::size_t count) {
                       repeat(out, "The quick brown fox jumps over the lazy dog, and the lines go on.\\par\n",
                              count);
                   },
                   150000}),
    [](const ::testing::TestParamInfo<GrowthCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rtfqdoc
