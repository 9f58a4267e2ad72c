#include "app/CommandLine.h"

#include <gtest/gtest.h>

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
           " -d <input file> <output file>\n" + "\tconverts Quillon rich document pdb to RTF format\n" + "\n";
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
        {"lone minus sign", {"-", "a", "b", "c"}, 1},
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
                                               : "Error processing files (" + std::to_string(c.status) + ")\n";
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
    // "-ps" was taken as the title; without it there are too few file names.
    EXPECT_FALSE(parseCommandLine(5, const_cast<char* const*>(argv), options));
}

}  // namespace
}  // namespace rtfqdoc
