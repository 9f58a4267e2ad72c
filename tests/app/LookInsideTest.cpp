// rtfqdoc -i: what a database holds, for people and as JSON, and as much
// of it as could be read when the database is damaged. It never writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PdbBytes.h"
#include "support/PeerTool.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::Bytes;
using test::bytesOf;
using test::docHeaderBytes;
using test::runProgramWithStreams;
using test::TempFolder;

const char* kRichRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
    "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}\n"
    "\\f0 Plain {\\cf1 red} {\\f1\\cf2 blue}\\par Second {\\pict\\pngblip 89504e47}\\par}";

// A plain text database of two uncompressed records with two bookmarks
// behind them, dated 2001-09-09T01:46:40Z.
Bytes markedTextDatabase() {
    test::PdbLayout layout;
    layout.name = "Marked notes";
    layout.creationDate = layout.modificationDate = 1000000000u + 2082844800u;
    layout.records.push_back({0, 0, docHeaderBytes(1, 10, 2, {5, 5})});
    layout.records.push_back({0, 0, bytesOf("Line\n")});
    layout.records.push_back({0, 0, bytesOf("Next\n")});
    layout.records.push_back({0, 0, test::bookmarkBytes("Start", 0)});
    layout.records.push_back({0, 0, test::bookmarkBytes("Caf\xE9", 5)});
    return test::pdbBytes(layout);
}

// A compressed rich document whose second text record does not
// decompress.
Bytes damagedRichDocument() {
    test::PdbLayout layout;
    layout.name = "Damaged";
    layout.type = 0x51444F43;
    layout.creator = 0x516C6F6E;
    layout.records.push_back({0, 0, docHeaderBytes(6, 6, 2, {3, 3})});
    layout.records.push_back({0, 0, bytesOf("abc")});
    layout.records.push_back({0, 0, Bytes{0x80, 0x08}});
    return test::pdbBytes(layout);
}

class LookInside : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeFile(folder.file("rich.rtf"), bytesOf(kRichRtf));
        ASSERT_EQ(test::runProgram(RTFQDOC_BINARY, {"-psp", folder.file("rich.rtf"), rich, "Rich sample"}).status, 0);
        test::writeFile(plain, markedTextDatabase());
        test::writeFile(damaged, damagedRichDocument());
        names = folder.entries();
    }

    TempFolder folder;
    const std::string rich = folder.file("rich.pdb");
    const std::string plain = folder.file("plain.pdb");
    const std::string damaged = folder.file("damaged.pdb");
    std::vector<std::string> names;
};

bool holds(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

TEST_F(LookInside, ShowsWhatEachKindOfDatabaseHolds) {
    const auto result = runProgramWithStreams(RTFQDOC_BINARY, {"-i", rich, plain});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error, "");
    const std::string& text = result.output;
    for (const char* line : {"  name         Rich sample\n", "  type         QDOC, creator Qlon\n",
                             "  kind         rich document\n", "  compression  PalmDOC (record 0 says 6)\n",
                             "  paragraphs   3\n", "  characters   21\n", "  fonts        2: Arial, Courier New\n",
                             "  colours      2\n", "  pictures     1\n", "  style sheet  kept\n",
                             "  information  kept\n"}) {
        EXPECT_TRUE(holds(text, line)) << line << "in\n" << text;
    }
    // The plain database: its name and bookmarks as UTF-8, its dates.
    const std::string plainPart = text.substr(text.find(plain));
    for (const char* line : {"  name         Marked notes\n", "  type         TEXt, creator REAd\n",
                             "  created      2001-09-09T01:46:40Z\n", "  kind         PalmDOC text database\n",
                             "  compression  none (record 0 says 1)\n", "  records      5\n", "  text records 2\n",
                             "  characters   10\n", "  bookmarks    2: Start, Caf\xC3\xA9\n"}) {
        EXPECT_TRUE(holds(plainPart, line)) << line << "in\n" << plainPart;
    }
    EXPECT_FALSE(holds(plainPart, "paragraphs"));
    EXPECT_EQ(folder.entries(), names);
}

TEST_F(LookInside, DamagedDatabaseGivesWhatWasReadAndWhyItStopped) {
    const auto result = runProgramWithStreams(RTFQDOC_BINARY, {"-i", damaged, rich});
    // The first failure's status; the sound file after it is still shown.
    EXPECT_EQ(result.status, 6);
    EXPECT_TRUE(holds(result.output, "  name         Damaged\n")) << result.output;
    EXPECT_TRUE(holds(result.output, "  text records 2\n")) << result.output;
    EXPECT_TRUE(holds(result.output, "  stopped      record 2 does not decompress\n")) << result.output;
    EXPECT_FALSE(holds(result.output, "paragraphs   0"));
    EXPECT_TRUE(holds(result.output, "  name         Rich sample\n"));
    // The failure line goes to standard error, with the facts on standard output.
    EXPECT_EQ(result.error, "rtfqdoc: " + damaged + ": record 2 does not decompress\n" + test::failureLine(6));
    EXPECT_EQ(folder.entries(), names);
}

// Each line of the JSON output goes through Python's JSON parser, which
// prints the facts a script would pick out.
TEST_F(LookInside, JsonIsOneObjectPerFileThatAParserReads) {
    RTFQDOC_NEED_PEER(python, "python3", "python3");
    const std::string missing = folder.file("missing.pdb");
    const auto result = runProgramWithStreams(RTFQDOC_BINARY, {"-i", "--json", rich, plain, damaged, missing});
    EXPECT_EQ(result.status, 6);
    const std::string script =
        "import json, sys\n"
        "for line in sys.stdin:\n"
        "    o = json.loads(line)\n"
        "    keys = ['ok', 'name', 'kind', 'compression', 'paragraphs', 'runs', 'fonts', 'colours', 'pictures',\n"
        "            'styleSheet', 'documentInformation', 'bookmarks', 'created', 'textRecords', 'error']\n"
        "    print(' '.join('%s=%s' % (k, json.dumps(o[k], ensure_ascii=False)) for k in keys if k in o))\n";
    const auto parsed = runProgramWithStreams(python, {"-c", script}, result.output);
    ASSERT_EQ(parsed.status, 0) << parsed.error << "\n" << result.output;
    const std::string expected =
        "ok=true name=\"Rich sample\" kind=\"rich document\" compression=\"PalmDOC\" paragraphs=3 runs=6 "
        "fonts=[\"Arial\", \"Courier New\"] colours=2 pictures=1 styleSheet=true documentInformation=true "
        "bookmarks=[] created=" +
        parsed.output.substr(parsed.output.find("created=") + 8, 22) +
        " textRecords=4\n"
        "ok=true name=\"Marked notes\" kind=\"PalmDOC text database\" compression=\"none\" "
        "bookmarks=[\"Start\", \"Caf\xC3\xA9\"] created=\"2001-09-09T01:46:40Z\" textRecords=2\n"
        "ok=false name=\"Damaged\" kind=\"rich document\" compression=\"PalmDOC\" "
        "created=\"1997-07-26T19:26:57Z\" textRecords=2 "
        "error=\"record 2 does not decompress\"\n"
        "ok=false error=\"No such file or directory\"\n";
    EXPECT_EQ(parsed.output, expected);
}

// Names are code page 1252 in a database and bytes in a file system; JSON
// is UTF-8. Every object must pass a strict parser given the raw bytes,
// whatever the names hold.
TEST_F(LookInside, JsonStaysUtf8WhateverTheNames) {
    RTFQDOC_NEED_PEER(python, "python3", "python3");
    struct Case {
        std::string file;      // as bytes
        std::string name;      // the database name as stored
        std::string expected;  // file and name as the parser reads them, ASCII-escaped
    };
    const std::vector<Case> cases = {
        {"ascii.pdb", "Plain \"quoted\" name", R"(ascii.pdb|Plain \"quoted\" name)"},
        {"utf8-\xC3\xA9t\xC3\xA9.pdb", "Caf\xE9 \x80 5", R"(utf8-\u00e9t\u00e9.pdb|Caf\u00e9 \u20ac 5)"},
        {"control.pdb", "Bell\x07 tab\t del\x7F undefined\x81", R"(control.pdb|Bell\u0007 tab\t del\u007f undefined\u0081)"},
        // Not UTF-8: read as code page 1252, as a title in such bytes is.
        {"latin-caf\xE9-\x80.pdb", "Latin", R"(latin-caf\u00e9-\u20ac.pdb|Latin)"},
    };
    std::vector<std::string> args = {"-i", "--json"};
    std::string expected;
    for (const Case& entry : cases) {
        test::writeFile(folder.file(entry.file), test::textDatabaseBytes("Some text\n", entry.name));
        args.push_back(folder.file(entry.file));
        expected += entry.expected + "\n";
    }
    const auto result = runProgramWithStreams(RTFQDOC_BINARY, args);
    EXPECT_EQ(result.status, 0) << result.error;
    const std::string script =
        "import json, os, sys\n"
        "for line in sys.stdin.buffer:\n"
        "    o = json.loads(line)\n"  // bytes: decoded as strict UTF-8
        "    print(json.dumps(os.path.basename(o['file']))[1:-1] + '|' + json.dumps(o['name'])[1:-1])\n";
    const auto parsed = runProgramWithStreams(python, {"-c", script}, result.output);
    ASSERT_EQ(parsed.status, 0) << parsed.error << "\n" << result.output;
    EXPECT_EQ(parsed.output, expected);

    // The text form shows the same names, control characters spelled out.
    const auto text = runProgramWithStreams(RTFQDOC_BINARY, {"-i", folder.file(cases[2].file)});
    EXPECT_TRUE(holds(text.output, "  name         Bell\\x07 tab\\x09 del\\x7f undefined\\x81\n")) << text.output;
}

}  // namespace
}  // namespace rtfqdoc
