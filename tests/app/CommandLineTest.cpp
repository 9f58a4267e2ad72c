#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::runProgram;

std::string usage() {
    std::string program = RTFQDOC_BINARY;
    return program + " [-n] [-p(s|p)] <input file> <output file> <title>\n" +
           "\tconverts RTF file to Quillon's rich document Palm pdb format\n" +
           "\t[-n] builds Palm file without compression\n" + "\t[-ps] preserves stylesheet\n" + program +
           " -d <input file> <output file>\n" + "\tconverts Quillon rich document pdb to RTF format\n" + "\n" +
           "\t[-pp] keeps pictures; [-psp] keeps the stylesheet and pictures\n" +
           "\t<title> defaults to the input file's name without folder and extension\n" +
           "\t-d also converts any PalmDOC text database to RTF\n" +
           "\t- as <input file> reads standard input, as <output file> writes standard output\n" +
           "\t-- ends the flags: a file name after it may start with -\n" + program + " -c <file>\n" +
           "\tcompresses a PalmDOC database in place\n" + program + " -i [--json] <file>...\n" +
           "\tshows what each Palm database holds (as one JSON object per file with --json)\n" + program +
           " --help | --version\n";
}

struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;  // 1: the usage text; otherwise the failure line's code (0: silence)
};

// "missing" never exists, so the compress-in-place driver answers 2 for it
// whichever way the flags were read; a mode that needs more file names than
// are left gets the usage text instead. That tells the modes apart without
// depending on the other drivers.
TEST(CommandLineTest, ArgumentListsSelectModeOrUsage) {
    test::TempFolder folder;
    std::string missing = folder.file("missing");
    const Case cases[] = {
        {"no arguments", {}, 1},
        {"one argument", {"a"}, 1},
        {"six arguments", {"a", "b", "c", "d", "e", "f"}, 1},
        {"unknown flag letter", {"-x", "a", "b", "c"}, 1},
        {"a lone minus sign is a file name", {"-c", "-"}, 2},
        {"an unknown long flag", {"--x", "-c", missing}, 1},
        {"--json outside a look inside", {"--json", "-c", missing}, 1},
        {"-- ends the flags", {"-c", "--", missing}, 2},
        {"-- before a name that starts with a minus sign", {"-c", "--", "-n"}, 2},
        {"-p with a letter other than s and p", {"-psq", "-c", missing}, 1},
        {"flags only", {"-n", "-n", "-n", "-n", "-n"}, 1},
        {"decode with one file name", {"-d", missing}, 1},
        {"-c then -d selects decode", {"-c", "-d", missing}, 1},
        {"-dx selects decode", {"-dx", missing}, 1},
        {"-d then -c selects compress in place", {"-d", "-c", missing}, 2},
        {"-cfoo selects compress in place", {"-cfoo", missing}, 2},
        {"bare -p is accepted", {"-p", "-c", missing}, 2},
        {"-p with s and p mixed", {"-pspps", "-n", "-c", missing}, 2},
        {"flags after the file name are ignored", {"-c", missing, "-x", "-"}, 2},
    };
    for (const Case& c : cases) {
        auto result = runProgram(RTFQDOC_BINARY, c.arguments);
        EXPECT_EQ(result.status, c.status) << c.name;
        std::string expected = c.status == 1   ? usage()
                               : c.status == 0 ? std::string()
                                               : test::failureLine(c.status);
        EXPECT_EQ(result.output, expected) << c.name;
    }
}

TEST(CommandLineTest, SuccessfulRunPrintsNothingAndExitsWithZero) {
    test::TempFolder folder;
    std::string path = folder.file("packed.pdb");
    test::writeFile(path, test::readFile(std::string(RTFQDOC_TEST_DATA) + "/pdb/text-compressed.pdb"));
    auto result = runProgram(RTFQDOC_BINARY, {"-c", path});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
}

TEST(CommandLineTest, ParserStopsAtTheFirstFileName) {
    const char* argv[] = {"rtfqdoc", "-n", "-pp", "in", "out", "-ps"};
    Options options;
    ASSERT_TRUE(parseCommandLine(6, const_cast<char* const*>(argv), options));
    EXPECT_EQ(options.mode, Mode::Convert);
    EXPECT_FALSE(options.compress);
    EXPECT_TRUE(options.keepPictures);
    EXPECT_FALSE(options.keepStyleSheet);
    EXPECT_EQ(options.firstPositional, 3);
    EXPECT_EQ(options.positionalCount, 3);
    // "-ps" was taken as the title; without it the title is left out, and
    // with one file name there are too few.
    Options shorter;
    ASSERT_TRUE(parseCommandLine(5, const_cast<char* const*>(argv), shorter));
    EXPECT_EQ(shorter.positionalCount, 2);
    EXPECT_FALSE(parseCommandLine(4, const_cast<char* const*>(argv), shorter));
}

TEST(CommandLineTest, HelpAndVersionAnswerOnStandardOutputWithStatusZero) {
    const auto help = test::runProgramWithStreams(RTFQDOC_BINARY, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output, usage());
    EXPECT_EQ(help.error, "");
    const auto version = test::runProgramWithStreams(RTFQDOC_BINARY, {"--version"});
    EXPECT_EQ(version.status, 0);
    // "rtfqdoc 1.0.0": the name, then a version of digits and dots.
    const std::string prefix = "rtfqdoc ";
    ASSERT_GT(version.output.size(), prefix.size() + 1);
    const std::string number = version.output.substr(prefix.size(), version.output.size() - prefix.size() - 1);
    EXPECT_EQ(version.output, prefix + number + "\n");
    EXPECT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789."), std::string::npos) << version.output;
    // Among other flags too, as long as it comes before the file names.
    EXPECT_EQ(test::runProgramWithStreams(RTFQDOC_BINARY, {"-n", "--help", "a"}).output, usage());
}

// The database name stored in a file: its first 32 bytes up to a zero.
std::string databaseName(const std::string& path) {
    const std::vector<std::uint8_t> bytes = test::readFile(path);
    std::string name(bytes.begin(), bytes.begin() + std::min<std::size_t>(32, bytes.size()));
    return name.substr(0, name.find('\0'));
}

TEST(CommandLineTest, MinusIsStandardInputAndOutput) {
    test::TempFolder folder;
    const std::string rtf = "{\\rtf1\\ansi Piped {\\b text}.\\par}";
    // RTF in, rich document out, both through the standard streams; then
    // decoded the same way.
    const auto converted = test::runProgramWithStreams(RTFQDOC_BINARY, {"-", "-"}, rtf);
    ASSERT_EQ(converted.status, 0) << converted.error;
    EXPECT_EQ(converted.output.substr(0, 8), "Untitled");
    EXPECT_EQ(converted.output.substr(60, 8), "QDOCQlon");
    const auto decoded = test::runProgramWithStreams(RTFQDOC_BINARY, {"-d", "-", "-"}, converted.output);
    ASSERT_EQ(decoded.status, 0) << decoded.error;
    EXPECT_NE(decoded.output.find("Piped "), std::string::npos);
    EXPECT_NE(decoded.output.find("text"), std::string::npos);
    // The control: the same document from and to files.
    const std::string in = folder.file("in.rtf");
    test::writeFile(in, std::vector<std::uint8_t>(rtf.begin(), rtf.end()));
    ASSERT_EQ(runProgram(RTFQDOC_BINARY, {in, folder.file("out.pdb"), "Untitled"}).status, 0);
    const std::vector<std::uint8_t> file = test::readFile(folder.file("out.pdb"));
    // Equal but for the dates (the input's, at bytes 36 to 43).
    std::string fromFile(file.begin(), file.end());
    std::string fromPipe = converted.output;
    fromFile.replace(36, 8, 8, ' ');
    fromPipe.replace(36, 8, 8, ' ');
    EXPECT_EQ(fromPipe, fromFile);
    // Not RTF from a pipe is named as such.
    const auto notRtf = test::runProgramWithStreams(RTFQDOC_BINARY, {"-", folder.file("x.pdb")}, "plain words");
    EXPECT_EQ(notRtf.status, 0);
    EXPECT_EQ(notRtf.error, "rtfqdoc: stdin: not RTF (no \\rtf in its first bytes); skipped\n");
}

TEST(CommandLineTest, DoubleMinusEndsTheFlagsAndTheTitleDefaultsToTheFileName) {
    test::TempFolder folder;
    const std::string rtf = "{\\rtf1 Words.\\par}";
    for (const char* name : {"-n.rtf", "My report.v2.rtf", ".hidden", "plain"})
        test::writeFile(folder.file(name), std::vector<std::uint8_t>(rtf.begin(), rtf.end()));
    const auto inFolder = [&folder](const std::string& arguments) {
        return test::runProgramWithStreams("/bin/sh", {"-c", "cd \"$1\" && exec \"$0\" " + arguments, RTFQDOC_BINARY,
                                                      folder.path().string()});
    };
    // Without --, "-n.rtf" is the flag -n and the file names are too few.
    EXPECT_EQ(inFolder("-n.rtf a.pdb").status, 1);
    const auto ended = inFolder("-- -n.rtf a.pdb");
    EXPECT_EQ(ended.status, 0) << ended.error;
    EXPECT_EQ(databaseName(folder.file("a.pdb")), "-n");

    struct TitleCase {
        const char* input;
        const char* title;
    };
    const TitleCase cases[] = {
        {"\"My report.v2.rtf\"", "My report.v2"},
        {"\"$1/My report.v2.rtf\"", "My report.v2"},
        {".hidden", ".hidden"},
        {"plain", "plain"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.input);
        const auto result = inFolder(std::string(c.input) + " t.pdb");
        EXPECT_EQ(result.status, 0) << result.error;
        EXPECT_EQ(databaseName(folder.file("t.pdb")), c.title);
    }
    // A title given still wins.
    ASSERT_EQ(inFolder("plain t.pdb Given").status, 0);
    EXPECT_EQ(databaseName(folder.file("t.pdb")), "Given");
}

#if defined(__SANITIZE_ADDRESS__)
#define RTFQDOC_RESERVES_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RTFQDOC_RESERVES_SHADOW_MEMORY 1
#endif
#endif

// An RTF document of about size bytes: short paragraphs with some bold.
void writeLongRtf(const std::string& path, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    const std::string paragraph = "Some ordinary words of a paragraph, \\b bold\\b0  and plain again.\\par\n";
    for (std::size_t written = 0; written < size; written += paragraph.size()) out << paragraph;
    out << "}";
}

// Runs the program with its address space capped at megabytes.
test::StreamsResult runWithAddressSpace(long megabytes, const std::vector<std::string>& arguments) {
    std::vector<std::string> shell = {"-c", "ulimit -v " + std::to_string(megabytes * 1024) + " && exec \"$0\" \"$@\"",
                                      RTFQDOC_BINARY};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return test::runProgramWithStreams("/bin/sh", shell);
}

// Running out of memory, wherever it happens (the reader's group capture,
// the document being built, a database being read, records being compressed
// on worker threads), ends the run with status 7 and the failure line rather
// than an abort; the output is not written and no temporary file is left.
TEST(CommandLineTest, RunningOutOfMemoryGivesStatusSevenAndTheFailureLine) {
#ifdef RTFQDOC_RESERVES_SHADOW_MEMORY
    GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space limit";
#endif
    test::TempFolder folder;
    const std::string text = folder.file("text.rtf");
    // Large enough to outgrow the limits without the address space of
    // worker threads' stacks, which a build without threads does not have.
    writeLongRtf(text, 40'000'000);
    const std::string picture = folder.file("picture.rtf");
    {
        std::ofstream out(picture, std::ios::binary);
        out << "{\\rtf1\\ansi Before {\\pict\\pngblip ";
        const std::string hex(65536, 'a');
        for (int i = 0; i < 1200; ++i) out << hex;
        out << "} after.}";
    }
    const std::string database = folder.file("text.pdb");
    const std::string compressed = folder.file("compressed.pdb");
    ASSERT_EQ(runProgram(RTFQDOC_BINARY, {"-n", text, database, "T"}).status, 0);
    ASSERT_EQ(runProgram(RTFQDOC_BINARY, {text, compressed, "T"}).status, 0);
    const std::vector<std::uint8_t> original = test::readFile(database);

    struct MemoryCase {
        const char* name;
        std::vector<std::string> arguments;
        std::string output;  // must not exist afterwards
    };
    const MemoryCase cases[] = {
        {"convert", {text, folder.file("out.pdb"), "T"}, folder.file("out.pdb")},
        {"convert keeping a large picture", {"-pp", picture, folder.file("pict.pdb"), "T"}, folder.file("pict.pdb")},
        {"decode", {"-d", compressed, folder.file("out.rtf")}, folder.file("out.rtf")},
        {"compress in place", {"-c", database}, ""},
    };
    for (const MemoryCase& c : cases) {
        for (long megabytes : {24L, 48L}) {
            const test::StreamsResult result = runWithAddressSpace(megabytes, c.arguments);
            EXPECT_EQ(result.status, 7) << c.name << " in " << megabytes << " MB";
            EXPECT_EQ(result.output, "Error processing files (7)\n") << c.name << " in " << megabytes << " MB";
            const std::string said = ": out of memory\n";
            EXPECT_TRUE(result.error.size() > said.size() &&
                        result.error.compare(result.error.size() - said.size(), said.size(), said) == 0)
                << c.name << " in " << megabytes << " MB: " << result.error;
            if (!c.output.empty()) {
                EXPECT_FALSE(std::filesystem::exists(c.output)) << c.name;
            }
        }
    }
    EXPECT_EQ(test::readFile(database), original) << "compress in place changed the file";
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"compressed.pdb", "picture.rtf", "text.pdb", "text.rtf"}));
}

// The control: the same runs with room enough succeed.
TEST(CommandLineTest, TheSameRunsSucceedWithMemoryEnough) {
#ifdef RTFQDOC_RESERVES_SHADOW_MEMORY
    GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space limit";
#endif
    test::TempFolder folder;
    const std::string text = folder.file("text.rtf");
    writeLongRtf(text, 12'000'000);
    const test::StreamsResult result = runWithAddressSpace(1024, {text, folder.file("out.pdb"), "T"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(std::filesystem::exists(folder.file("out.pdb")));
}

}  // namespace
}  // namespace rtfqdoc
