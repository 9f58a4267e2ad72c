// The public interface: the three jobs over bytes in memory give the bytes
// the command line writes, say what went wrong in words (with the byte where
// the RTF reader stopped), and share nothing between jobs running at once.
#include <rtfqdoc/rtfqdoc.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "pdb/WorkerPool.h"
#include "support/PdbBytes.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

constexpr long kNoFailure = 1L << 62;
// Allocations left before one fails; counted down by every allocation of
// the test program while a test arms it. Below zero once one has failed.
std::atomic<long> allocationsBeforeFailure{kNoFailure};

}  // namespace
}  // namespace rtfqdoc

// GCC inlines these into the test's own allocations and then takes the
// free below for a mismatch with operator new, which it is not: both ends
// are replaced here together.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    if (rtfqdoc::allocationsBeforeFailure.fetch_sub(1) <= 0) throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// std::stable_sort's temporary buffers come from the nothrow form and go
// back through the plain delete: both ends must be ours.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (rtfqdoc::allocationsBeforeFailure.fetch_sub(1) <= 0) return nullptr;
    return std::malloc(size ? size : 1);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace rtfqdoc {
namespace {

using test::Bytes;

const std::string kRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\colortbl;\\red200\\green0\\blue0;}"
    "\\f0\\fs24 Plain, \\b bold\\b0 , \\cf1 red\\cf0 .\\par\\qc\\f1 Centred.\\par}";

std::span<const std::uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::uint32_t longAt(const Bytes& file, std::size_t at) {
    return std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 | std::uint32_t{file[at + 2]} << 8 |
           file[at + 3];
}

// An RTF document of about size bytes, enough records for them to be shared
// among workers.
std::string longRtf(std::size_t size, const char* word) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    while (rtf.size() < size) rtf += std::string("Paragraph of \\b ") + word + "\\b0  words, " + std::to_string(rtf.size()) + ".\\par\n";
    return rtf + "}";
}

// The command line's output for arguments, and the options that give the
// same bytes through the library (its dates are those of the input file).
struct ProgramRun {
    Bytes output;
    ConvertOptions options;
};

ProgramRun runConvert(const std::string& rtf, const std::vector<std::string>& flags, const std::string& title) {
    test::TempFolder folder;
    const std::string input = folder.file("in.rtf");
    const std::string output = folder.file("out.pdb");
    test::writeFile(input, test::bytesOf(rtf));
    std::vector<std::string> arguments = flags;
    arguments.insert(arguments.end(), {input, output, title});
    EXPECT_EQ(test::runProgram(RTFQDOC_BINARY, arguments).status, 0);
    ProgramRun run;
    run.output = test::readFile(output);
    run.options.title = title;
    if (run.output.size() >= 44) {
        run.options.created = longAt(run.output, 36);
        run.options.modified = longAt(run.output, 40);
    }
    return run;
}

Bytes runDecode(const Bytes& pdb) {
    test::TempFolder folder;
    test::writeFile(folder.file("in.pdb"), pdb);
    EXPECT_EQ(test::runProgram(RTFQDOC_BINARY, {"-d", folder.file("in.pdb"), folder.file("out.rtf")}).status, 0);
    return test::readFile(folder.file("out.rtf"));
}

TEST(Library, ConvertGivesTheBytesOfTheCommandLine) {
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        bool compress, keepStyleSheet, keepPictures;
    };
    const std::string rtf = kRtf.substr(0, kRtf.size() - 1) +
                            "{\\stylesheet{\\s1 Heading;}}{\\pict\\pngblip 89504e47}" + longRtf(20000, "x") + "}";
    const Case cases[] = {
        {"default", {}, true, false, false},
        {"-n -psp", {"-n", "-psp"}, false, true, true},
        {"-pp", {"-pp"}, true, false, true},
    };
    for (const Case& c : cases) {
        ProgramRun run = runConvert(rtf, c.flags, "Library test");
        run.options.compress = c.compress;
        run.options.keepStyleSheet = c.keepStyleSheet;
        run.options.keepPictures = c.keepPictures;
        Bytes pdb;
        const Result result = convert(bytes(rtf), pdb, run.options);
        ASSERT_TRUE(result) << c.name << ": " << result.message;
        EXPECT_EQ(result.message, "") << c.name;
        EXPECT_EQ(pdb, run.output) << c.name;
    }
}

TEST(Library, DecodeAndCompressGiveTheBytesOfTheCommandLine) {
    ProgramRun compressed = runConvert(kRtf, {}, "Decoded");
    Bytes rtf;
    ASSERT_TRUE(decode(compressed.output, rtf));
    EXPECT_EQ(rtf, runDecode(compressed.output));

    // Compressing an uncompressed conversion gives the compressed one.
    ProgramRun uncompressed = runConvert(longRtf(40000, "y"), {"-n"}, "Compressed");
    ProgramRun wanted = runConvert(longRtf(40000, "y"), {}, "Compressed");
    CompressOptions options;
    options.created = wanted.options.created;
    options.modified = wanted.options.modified;
    Bytes pdb;
    const Result result = compress(uncompressed.output, pdb, options);
    ASSERT_TRUE(result) << result.message;
    EXPECT_EQ(pdb, wanted.output);

    // Compressed already: the same bytes back, and words saying so.
    Bytes again;
    const Result left = compress(wanted.output, again);
    EXPECT_TRUE(left);
    EXPECT_EQ(left.message, "already compressed: left as it is");
    EXPECT_EQ(again, wanted.output);
}

TEST(Library, DatesAndTitleAreTheOptionsGiven) {
    ConvertOptions options;
    options.title = "Caf\xc3\xa9";
    options.created = palmDate(0);
    options.modified = palmDate(86400);
    Bytes pdb;
    ASSERT_TRUE(convert(bytes(kRtf), pdb, options));
    EXPECT_EQ(std::string(pdb.begin(), pdb.begin() + 5), "Caf\xe9" + std::string(1, '\0'));
    EXPECT_EQ(longAt(pdb, 36), 2082844800u);
    EXPECT_EQ(longAt(pdb, 40), 2082844800u + 86400);
    EXPECT_EQ(std::string(pdb.begin() + 60, pdb.begin() + 68), "QDOCQlon");
}

std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A PalmDOC database of the given text records, compressed (2) unless
// told (1).
std::string palmDoc(std::uint32_t length, std::initializer_list<std::uint16_t> sizes, const std::vector<Bytes>& texts,
                    std::uint16_t compression = 2) {
    test::PdbLayout layout;
    layout.records.push_back({0, 0, test::docHeaderBytes(compression, length, static_cast<std::uint16_t>(texts.size()), sizes)});
    for (const Bytes& text : texts) layout.records.push_back({0, 0, text});
    return textOf(test::pdbBytes(layout));
}

// What each failure says, in the command line's words, and which file and
// record it is about, with a working input beside each.
TEST(Library, FailuresCarryTheirStatusAndWords) {
    struct Case {
        const char* name;
        Result (*run)(const std::string& input, Bytes& output);
        std::string input;
        Status status;
        std::string message;
        std::uint64_t offset = 0;
        Subject subject = Subject::Input;
        unsigned record = 0;
    };
    const auto convertTitled = [](const std::string& input, Bytes& output) {
        ConvertOptions options;
        options.title = "T";
        return convert(bytes(input), output, options);
    };
    const auto convertUntitled = [](const std::string& input, Bytes& output) {
        return convert(bytes(input), output, ConvertOptions{});
    };
    const auto decodeIt = [](const std::string& input, Bytes& output) { return decode(bytes(input), output); };
    const auto compressIt = [](const std::string& input, Bytes& output) { return compress(bytes(input), output); };
    const std::string good = palmDoc(3, {3}, {test::bytesOf("abc")});
    // A back reference in record 2 reaching before the record's start.
    const std::string broken = palmDoc(6, {3, 3}, {test::bytesOf("abc"), Bytes{0x80, 0x08}});
    const Case cases[] = {
        {"RTF", convertTitled, "{\\rtf1 text}", Status::Success, ""},
        {"not RTF", convertTitled, "Plain text, no RTF at all.", Status::NotRtf,
         "not RTF (no \\rtf in its first bytes); skipped"},
        {"\\rtf ending the ninth byte", convertTitled, "     \\rtf1 x}", Status::RtfFailed,
         "RTF refused at byte 13: a closing brace with no group open (unbalanced braces)", 13},
        {"a brace too many", convertTitled, "{\\rtf1 one}}", Status::RtfFailed,
         "RTF refused at byte 12: a closing brace with no group open (unbalanced braces)", 12},
        {"a brace too few", convertTitled, "{\\rtf1 {one}", Status::RtfFailed,
         "RTF refused at byte 12: the file ends with groups still open (unbalanced braces)", 12},
        {"no title", convertUntitled, "{\\rtf1 text}", Status::WriteFailed,
         "an empty title cannot name a Palm database", 0, Subject::Output},
        {"a database", decodeIt, good, Status::Success, ""},
        {"not a database", decodeIt, "{\\rtf1 text}", Status::BadDatabase,
         "not a Palm database (shorter than its 78-byte header)"},
        {"a record that does not decompress", decodeIt, broken, Status::CompressFailed,
         "record 2 does not decompress", 0, Subject::Input, 2},
        {"a database to compress", compressIt, palmDoc(3, {3}, {test::bytesOf("abc")}, 1), Status::Success, ""},
        {"not a database to compress", compressIt, "short", Status::BadDatabase,
         "not a Palm database (shorter than its 78-byte header)"},
    };
    for (const Case& c : cases) {
        Bytes output;
        const Result result = c.run(c.input, output);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(static_cast<bool>(result), c.status == Status::Success) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
        EXPECT_EQ(result.offset, c.offset) << c.name;
        EXPECT_EQ(result.subject, c.subject) << c.name;
        EXPECT_EQ(result.record, c.record) << c.name;
        EXPECT_EQ(result.systemError, 0) << c.name;
        EXPECT_EQ(output.empty(), c.status != Status::Success) << c.name;
    }
}

// Two conversions and a decode at once in three threads of one process,
// two of them sharing a worker pool, give the bytes of the same jobs one
// after the other on their calling thread.
TEST(Library, ConversionsInTwoThreadsAtOnceGiveTheBytesOfSequentialRuns) {
    const std::string first = longRtf(600000, "first");
    const std::string second = longRtf(700000, "second");
    ConvertOptions options;
    options.title = "Threads";
    options.created = options.modified = palmDate(1000000000);
    WorkerPool pool;
    ConvertOptions pooled = options;
    pooled.workers = &pool;
    DecodeOptions pooledDecode;
    pooledDecode.workers = &pool;
    Bytes alone[2];
    ASSERT_TRUE(convert(bytes(first), alone[0], options));
    ASSERT_TRUE(convert(bytes(second), alone[1], options));
    Bytes decodedAlone;
    ASSERT_TRUE(decode(alone[0], decodedAlone));

    for (int round = 0; round < 3; ++round) {
        Bytes together[2];
        Bytes decoded;
        Result results[3];
        std::thread one([&] { results[0] = convert(bytes(first), together[0], pooled); });
        std::thread two([&] { results[1] = convert(bytes(second), together[1], options); });
        std::thread three([&] { results[2] = decode(alone[0], decoded, pooledDecode); });
        one.join();
        two.join();
        three.join();
        for (const Result& result : results) EXPECT_TRUE(result) << result.message;
        EXPECT_EQ(together[0], alone[0]) << "round " << round;
        EXPECT_EQ(together[1], alone[1]) << "round " << round;
        EXPECT_EQ(decoded, decodedAlone) << "round " << round;
    }
}

// Running out of memory is a result, not an exception: every allocation of
// a job, in turn, is made to fail, and each such job ends in OutOfMemory
// with its output empty, or succeeds where the failed allocation came after
// the work (no allocation past the last one the job makes is ever reached).
TEST(Library, RunningOutOfMemoryAnywhereIsAResult) {
    ConvertOptions options;
    options.title = "Memory";
    options.keepStyleSheet = options.keepPictures = true;
    const std::string rtf = kRtf.substr(0, kRtf.size() - 1) + "{\\stylesheet{\\s1 Heading;}}{\\pict\\pngblip 89504e47}" +
                            longRtf(9000, "m") + "}";
    Bytes pdb;
    ASSERT_TRUE(convert(bytes(rtf), pdb, options));
    options.compress = false;
    Bytes uncompressed;
    ASSERT_TRUE(convert(bytes(rtf), uncompressed, options));
    options.compress = true;

    struct Job {
        const char* name;
        std::function<Result(Bytes&)> run;
    };
    const Job jobs[] = {
        {"convert", [&](Bytes& out) { return convert(bytes(rtf), out, options); }},
        {"decode", [&](Bytes& out) { return decode(pdb, out); }},
        {"compress", [&](Bytes& out) { return compress(uncompressed, out); }},
    };
    for (const Job& job : jobs) {
        int failures = 0;
        for (long at = 0;; ++at) {
            Bytes out;
            out.reserve(1 << 20);  // the vector's own growth is the caller's
            allocationsBeforeFailure = at;
            const Result result = job.run(out);
            const bool reached = allocationsBeforeFailure < 0;
            allocationsBeforeFailure = kNoFailure;
            if (!reached) {
                EXPECT_TRUE(result) << job.name << ": " << result.message;
                break;
            }
            ++failures;
            EXPECT_EQ(result.status, Status::OutOfMemory) << job.name << " failing allocation " << at;
            EXPECT_EQ(result.message, "out of memory") << job.name << " failing allocation " << at;
            EXPECT_TRUE(out.empty()) << job.name << " failing allocation " << at;
        }
        EXPECT_GT(failures, 10) << job.name;
    }
}

}  // namespace
}  // namespace rtfqdoc
