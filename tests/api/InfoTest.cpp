// The look inside through the library: the command line's -i facts, text
// and JSON, and decode's status and words for a database it cannot read
// whole.
#include <rtfqdoc/rtfqdoc.h>

#include <gtest/gtest.h>

#include <string>

#include "support/PdbBytes.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::Bytes;

Bytes richDocument() {
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}\\f0 One {\\b bold}.\\par\\f1 Two.\\par}";
    ConvertOptions options;
    options.title = "Facts";
    Bytes pdb;
    EXPECT_TRUE(convert(test::bytesOf(rtf), pdb, options));
    return pdb;
}

// The same facts as -i and -i --json print for the same file.
TEST(Info, GivesTheFactsOfTheCommandLine) {
    test::TempFolder folder;
    const std::string path = folder.file("facts.pdb");
    const Bytes pdb = richDocument();
    test::writeFile(path, pdb);
    for (const bool json : {false, true}) {
        std::string facts;
        const Result result = info(pdb, facts, {.json = json, .file = path});
        ASSERT_TRUE(result) << result.message;
        std::vector<std::string> arguments = {"-i"};
        if (json) arguments.push_back("--json");
        arguments.push_back(path);
        const test::ProgramResult program = test::runProgram(RTFQDOC_BINARY, arguments);
        EXPECT_EQ(program.status, 0);
        EXPECT_EQ(facts + (json ? "\n" : ""), program.output) << (json ? "json" : "text");
    }
}

// A database that cannot be read whole: the facts found, the reason last,
// and the status decode ends with; a whole one beside them.
TEST(Info, ADamagedDatabaseGivesDecodesStatusAndTheFactsFound) {
    const Bytes whole = richDocument();
    test::PdbLayout layout;
    layout.name = "Broken";
    layout.records = {{0, 0, test::docHeaderBytes(2, 6, 2, {3, 3})}, {0, 0, test::bytesOf("abc")}, {0, 0, {0x80, 0x08}}};
    struct Case {
        const char* name;
        Bytes pdb;
        Status status;
        std::string reason;
        const char* found;  // a fact line that must be there
    };
    const Case cases[] = {
        {"whole", whole, Status::Success, "", "  fonts        2: Arial, Courier\n"},
        {"cut short", Bytes(whole.begin(), whole.begin() + 100), Status::BadDatabase,
         "damaged Palm database: a record lies beyond the end of the file", "  name         Facts\n"},
        {"a record that does not decompress", test::pdbBytes(layout), Status::CompressFailed,
         "record 2 does not decompress", "  name         Broken\n"},
        {"not a database", test::bytesOf("{\\rtf1 x}"), Status::BadDatabase,
         "not a Palm database (shorter than its 78-byte header)", "x.pdb\n"},
    };
    for (const Case& c : cases) {
        std::string facts;
        const Result result = info(c.pdb, facts, {.json = false, .file = "x.pdb"});
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.message, c.reason) << c.name;
        EXPECT_NE(facts.find(c.found), std::string::npos) << c.name << ":\n" << facts;
        if (c.status == Status::Success) EXPECT_EQ(facts.find("stopped"), std::string::npos) << c.name;
        else EXPECT_NE(facts.find("  stopped      " + c.reason + "\n"), std::string::npos) << c.name << ":\n" << facts;
    }
}

}  // namespace
}  // namespace rtfqdoc
