/*
 * Tests the RTF-to-rich-document conversion through the convert driver and through the built
 * binary. The tests check which inputs get converted, the database header fields and exact items
 * written, and the format carried from RTF into paragraphs and runs. They also check exit codes
 * and what happens to output files on failure. Most tests write an input into a TempFolder, call
 * run, and read the result back with inspectRichDocFile or readRichDocContent. A corpus test
 * converts every manifest file three ways and compares the compressed and uncompressed results
 * record by record.
 */
#include <gtest/gtest.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Drivers.h"
#include "app/ExitStatus.h"
#include "app/FileDates.h"
#include "support/Corpus.h"
#include "support/PdbBytes.h"
#include "support/RichDocContent.h"
#include "support/RichDocFileCheck.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::Bytes;
using test::readFile;
using test::runProgram;
using test::TempFolder;

// Lets the tests write a text literal where test::writeFile takes bytes, converting it with
// test::bytesOf.
void writeFile(const std::string& path, const std::string& text) { test::writeFile(path, test::bytesOf(text)); }

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Converts and reports whether the driver succeeded and its status as one
// text, so that a failing expectation shows both.
std::string run(const std::string& input, const std::string& output, const char* title = "Title",
                bool compress = true, bool keepStyleSheet = false, bool keepPictures = false) {
    // All three flags pass straight through; the defaults give a compressed database with neither
    // the style sheet nor pictures kept.
    const ExitStatus status = convert(input.c_str(), output.c_str(), title, compress, keepStyleSheet, keepPictures);
    // Success prints as "true 0" in every test here; a missing input, as checked below, prints as
    // "false 2".
    return std::string(status == ExitStatus::Success ? "true" : "false") + " " + std::to_string(toInt(status));
}

// A minimal convertible RTF document with one paragraph, reused wherever a test needs any valid
// input.
constexpr const char* kSmallRtf = "{\\rtf1\\ansi Hello\\par}";

// Only an input with "\\rtf" in its first nine bytes is converted; any other
// is skipped with success and no output.
TEST(Convert, LooksForRtfInTheFirstNineBytes) {
    TempFolder folder;
    // The bytes are held in a std::string so the zero-byte case can keep its embedded zero: that
    // literal is built with an explicit length of 8, since a plain char pointer would end at the
    // zero.
    struct Case {
        const char* name;
        std::string bytes;
        bool expected;
    } cases[] = {
        {"at the start", "{\\rtf1 x}", true},
        {"behind a UTF-8 byte-order mark", "\xEF\xBB\xBF{\\rtf1 x}", true},
        {"ending with the ninth byte", "12345\\rtf1", true},
        {"starting at offset six", "123456\\rtf1", false},
        {"behind a zero byte", std::string("{\0\\rtf1}", 8), false},
        {"too short", "\\rt", false},
        {"empty", "", false},
    };
    // Worked positions: in "12345\\rtf1" the four bytes of \rtf sit at offsets 5 to 8, the last of
    // the first nine, so it converts; in "123456\\rtf1" they reach offset 9, so it does not. Every
    // case, converted or skipped, must return success.
    for (const Case& c : cases) {
        writeFile(folder.file("in"), c.bytes);
        // Removing the output first keeps a file left by an earlier converted case from passing a
        // later case that expects none.
        std::filesystem::remove(folder.file("out.pdb"));
        EXPECT_EQ(run(folder.file("in"), folder.file("out.pdb")), "true 0") << c.name;
        EXPECT_EQ(exists(folder.file("out.pdb")), c.expected) << c.name;
    }
    // Unlike a skipped input, a missing one is a failure, with code 2.
    EXPECT_EQ(run(folder.file("missing"), folder.file("out.pdb")), "false 2");
}

TEST(Convert, WritesARichDocumentWithTitleTypeCreatorVersionAndDates) {
    TempFolder folder;
    writeFile(folder.file("in.rtf"), kSmallRtf);
    // utimes takes the access time first and the modification time second, so the input's
    // modification time becomes 1234567890 seconds.
    struct timeval times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimes(folder.file("in.rtf").c_str(), times), 0);
    FileDates inputDates;
    // The creation date is read back rather than set, so the expectation below follows whatever
    // the file system reports.
    ASSERT_TRUE(readFileDates(folder.file("in.rtf").c_str(), inputDates));

    // Both passes write the same output path; the second replaces the first, and only the version
    // field is expected to differ between them.
    for (bool compress : {true, false}) {
        ASSERT_EQ(run(folder.file("in.rtf"), folder.file("out.pdb"), "A title longer than thirty-two bytes", compress),
                  "true 0");
        test::RichDocFileView view = test::inspectRichDocFile(readFile(folder.file("out.pdb")));
        EXPECT_EQ(view.problems, "");
        EXPECT_EQ(view.name, "A title longer than thirty-two ");  // 31 bytes and a zero
        // Version 6 marks compressed text and 5 uncompressed, the same pair the -n flag and the
        // corpus test check.
        EXPECT_EQ(view.version, compress ? 6 : 5);
        // The header's modification date is the input's modification time plus the fixed offset
        // 2082844800 seconds.
        EXPECT_EQ(view.modified, 1234567890u + 2082844800u);
        EXPECT_EQ(view.created, inputDates.created);
    }
}

TEST(Convert, SmallDocumentBecomesExactlyTheseItems) {
    TempFolder folder;
    writeFile(folder.file("in.rtf"),
              "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\colortbl;\\red255\\green0\\blue0;}"
              "\\f1\\fs20 Hi \\cf1 red\\cf0\\tab x\\par\\pard\\qc\\b centred\\par}");
    // Converted without compression and with both keep flags off, so the body must hold exactly
    // the items listed below.
    ASSERT_EQ(run(folder.file("in.rtf"), folder.file("out.pdb"), "T", false), "true 0");
    test::RichDocFileView view = test::inspectRichDocFile(readFile(folder.file("out.pdb")));
    EXPECT_EQ(view.problems, "");
    // With the style sheet and pictures not kept, no attachment record is written.
    EXPECT_EQ(view.attachmentRecords(), 0u);
    // Five runs: the empty run left by \cf0 takes the tab; the last
    // paragraph's empty run counts but is not written. The last paragraph
    // carries the format over, as every paragraph does: the document's
    // closing brace does not take it back.
    test::expectItems(view.body(), "02 04 00000003 00000005 0000000F 0000008E"
                                   "03 000E 'Arial' 00 'Courier' 00"
                                   "40 80" + test::colorTableHex({{1, "D9FF0000"}}) +
                                   "05 000000000000000000000000"
                                   "01 0003 01140000 'Hi ' 01 0003 01140100 'red' 01 0002 01140000 09 'x'"
                                   "05 000000000001000000000000 01 0007 01140001 'centred'"
                                   "05 000000000001000000000000");
}

TEST(Convert, KeptStyleSheetInformationAndPicturesBecomeAttachments) {
    TempFolder folder;
    writeFile(folder.file("in.rtf"),
              "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}{\\stylesheet{\\s1 Heading;}}{\\info{\\title T}}"
              "\\pard\\s1 A{\\pict\\pngblip 0102}B{\\pict\\pngblip 0102}C\\par}");
    // Both keep flags are on, so the style sheet group, the info group and the picture become
    // attachment records ahead of the body.
    ASSERT_EQ(run(folder.file("in.rtf"), folder.file("out.pdb"), "T", false, true, true), "true 0");
    test::RichDocFileView view = test::inspectRichDocFile(readFile(folder.file("out.pdb")));
    EXPECT_EQ(view.problems, "");
    // Three attachment records and one body record: the two identical pictures add only one
    // attachment.
    ASSERT_EQ(view.records.size(), 4u);
    const char* attachments[] = {"06 00 0000001B '{\\stylesheet{\\s1 Heading;}}'", "06 01 00000011 '{\\info{\\title T}}'",
                                 "06 02 00000014 '{\\pict\\pngblip 0102}'"};
    // Each attachment must have category 1 and item bytes holding the RTF group text as it
    // appeared in the input, in the order style sheet, info, picture.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.records[i].category, 1) << i;
        test::expectItems(view.records[i].bytes, attachments[i]);
    }
    // Every font is listed once the style sheet is kept; the one picture is
    // stored once and placed twice.
    test::expectItems(view.body(), "02 04 00000002 00000006 00000003 0000000D 03 000D 'Arial' 00 'Symbol' 00"
                                   "05 000000000000010000000000 01 0001 00180000 'A' 01 0000 00000080"
                                   "01 0001 00180000 'B' 01 0000 00000080 01 0001 00180000 'C'"
                                   "05 000000000000010000000000");
}

TEST(Convert, DocumentHoldsTheFormatTheRtfGivesItsText) {
    const struct {
        const char* name;
        const char* rtf;
        const char* outline;
        // Only the case that keeps the style sheet sets this; every other case converts with it
        // off.
        bool keepStyleSheet = false;
    } cases[] = {
        {"superscript right after subscript replaces it, and \\nosupersub ends it",
         "{\\rtf1 a\\sub b\\super c\\nosupersub d\\super e\\sub f\\nosupersub g\\par}",
         "P 00 00 00 00 00 00 00 00 00 00 00 00\n"
         "R [font 0] 18 [auto] 0 00 a\nR [font 0] 18 [auto] 0 20 b\nR [font 0] 18 [auto] 0 10 c\n"
         "R [font 0] 18 [auto] 0 00 d\nR [font 0] 18 [auto] 0 10 e\nR [font 0] 18 [auto] 0 20 f\n"
         "R [font 0] 18 [auto] 0 00 g\nP 00 00 00 00 00 00 00 00 00 00 00 00\n"},
        {"the last paragraph keeps its format without \\par", "{\\rtf1 a\\par\\pard\\qc\\li720\\pagebb b}",
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 a\n"
         "P 00 00 14 00 00 21 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 b\n"},
        {"runs of two documents in one file name the fonts of their own table",
         "{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}\\f1 a\\par}"
         "{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}b\\f1 c\\par}",
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [Courier] 18 [auto] 0 00 a\n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [Arial] 18 [auto] 0 00 b\nR [Symbol] 18 [auto] 0 00 c\n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\n"},
        {"with the style sheet kept, text before any \\f is in the default font",
         "{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\stylesheet{\\s0 Normal;}}a\\f0 b\\par}",
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [Courier] 18 [auto] 0 00 a\nR [Arial] 18 [auto] 0 00 b\n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\n",
         true},
        {"\\plain returns to the default font and size",
         "{\\rtf1\\deff0{\\fonttbl{\\f0 Times;}{\\f1 Arial;}}\\fs28 Big\\par\\pard\\plain Plain\\par"
         "\\f1 A\\par\\pard\\plain B\\par}",
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [Times] 1C [auto] 0 00 Big\n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [Times] 18 [auto] 0 00 Plain\n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [Arial] 18 [auto] 0 00 A\n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [Times] 18 [auto] 0 00 B\n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\n"},
        {"\\highlight names a colour-table entry: yellow",
         "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}{\\highlight2 a}}",
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [font 0] 18 [auto] 7 00 a\n"},
        {"control: without a colour table the fixed highlight numbering, 2 blue", "{\\rtf1{\\highlight2 b}}",
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [font 0] 18 [auto] 2 00 b\n"},
        {"the last line-spacing words hold, in either order: double, double, then at least 24 points",
         "{\\rtf1\\sl276\\slmult1\\sl480\\slmult1 a\\par\\pard\\slmult1\\sl480 b\\par\\slmult0 c}",
         "P 00 00 00 00 00 00 00 44 00 00 00 00\nR [font 0] 18 [auto] 0 00 a\n"
         "P 00 00 00 00 00 00 00 44 00 00 00 00\nR [font 0] 18 [auto] 0 00 b\n"
         "P 00 00 00 00 00 00 00 98 00 00 00 00\nR [font 0] 18 [auto] 0 00 c\n"},
        {"text after a table is a paragraph of its own; each row is one",
         "{\\rtf1 A\\par\\trowd\\pard\\intbl x\\cell y\\cell\\row\\trowd\\pard\\intbl z\\cell\\row\\pard After\\par}",
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 A\n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 x y \n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 z \n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 After\n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\n"},
        {"a section starts a new page for its first paragraph only, \\sbkpage or not",
         "{\\rtf1\\sbkpage A\\par\\sect\\sectd B\\par C\\sect}",
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 A\n"
         "P 00 00 00 00 00 20 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 B\n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 C\n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\n"},
        {"a section on the same page (\\sbknone)", "{\\rtf1{A\\par\\sect}\\sectd\\sbknone B}",
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 A\n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 B\n"},
        {"a page break and \\pagebb beside a section break keep their own reach",
         "{\\rtf1 A\\sect\\page B\\par\\pagebb C\\sect\\pard D\\par E}",
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 A\n"
         "P 00 00 00 00 00 20 00 00 00 00 00 00\n"
         "P 00 00 00 00 00 20 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 B\n"
         "P 00 00 00 00 00 20 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 C\n"
         "P 00 00 00 00 00 20 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 D\n"
         "P 00 00 00 00 00 00 00 00 00 00 00 00\nR [font 0] 18 [auto] 0 00 E\n"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        writeFile(folder.file("in.rtf"), c.rtf);
        // Every case converts compressed; ASSERT stops the whole test at the first case that fails
        // to convert, naming that case.
        ASSERT_EQ(run(folder.file("in.rtf"), folder.file("out.pdb"), "T", true, c.keepStyleSheet), "true 0") << c.name;
        test::RichDocContent content = test::readRichDocContent(folder.file("out.pdb"));
        // The outline is compared only when readRichDocContent could take the file apart.
        ASSERT_TRUE(content.read) << c.name;
        std::string outline;
        // Each outline line gets a newline after it, matching the case strings, which all end in
        // one.
        for (const std::string& line : content.outline()) outline += line + "\n";
        EXPECT_EQ(outline, c.outline) << c.name;
    }
}

TEST(Convert, InputThatIsNotRtfIsSkippedSilently) {
    TempFolder folder;
    writeFile(folder.file("in.txt"), "just text\n");
    // A text without \rtf is skipped with success and writes nothing, whether or not an output
    // already exists.
    EXPECT_EQ(run(folder.file("in.txt"), folder.file("out.pdb")), "true 0");
    EXPECT_FALSE(exists(folder.file("out.pdb")));
    writeFile(folder.file("out.pdb"), "old");
    EXPECT_EQ(run(folder.file("in.txt"), folder.file("out.pdb")), "true 0");
    // The existing output keeps its three bytes: skipping never replaces it.
    EXPECT_EQ(readFile(folder.file("out.pdb")), Bytes({'o', 'l', 'd'}));
}

TEST(Convert, FailuresLeaveNoFileAndTheOldOneUntouched) {
    TempFolder folder;
    writeFile(folder.file("in.rtf"), kSmallRtf);
    // One closing brace too many, which the reader rejects with code 5.
    writeFile(folder.file("bad.rtf"), "{\\rtf1 unbalanced}}");
    // A plain file used as a folder in the output path of one case.
    writeFile(folder.file("file"), "a file, not a folder");
    struct Case {
        const char* name;
        std::string input, output;
        const char* title;
        const char* expected;
    } cases[] = {
        {"missing input", folder.file("missing.rtf"), folder.file("out.pdb"), "T", "false 2"},
        {"rejected RTF", folder.file("bad.rtf"), folder.file("out.pdb"), "T", "false 5"},
        {"empty title", folder.file("in.rtf"), folder.file("out.pdb"), "", "false 4"},
        {"missing folder", folder.file("in.rtf"), folder.file("none/out.pdb"), "T", "false 2"},
        {"file as folder", folder.file("in.rtf"), folder.file("file/out.pdb"), "T", "false 2"},
    };
    // Each failure returns its own code and leaves nothing at the output path, which held no file
    // before.
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.input, c.output, c.title), c.expected) << c.name;
        EXPECT_FALSE(exists(c.output)) << c.name;
    }
    writeFile(folder.file("out.pdb"), "old");
    // The two cases that fail on the input's content or on the title run again against an existing
    // output, which must keep its three bytes.
    for (const Case& c : {cases[1], cases[2]}) {
        EXPECT_EQ(run(c.input, folder.file("out.pdb"), c.title), c.expected) << c.name;
        EXPECT_EQ(readFile(folder.file("out.pdb")), Bytes({'o', 'l', 'd'})) << c.name;
    }
    // Control: the same paths with a valid input and title replace the file.
    EXPECT_EQ(run(folder.file("in.rtf"), folder.file("out.pdb")), "true 0");
    EXPECT_EQ(test::inspectRichDocFile(readFile(folder.file("out.pdb"))).problems, "");
    // The folder holds exactly these names, so neither the failed runs nor the control leaves any
    // other file behind.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"bad.rtf", "file", "in.rtf", "out.pdb"}));
}

TEST(Convert, CommandLineReportsFailureWithItsCode) {
    TempFolder folder;
    writeFile(folder.file("in.rtf"), kSmallRtf);
    // The built program runs as a child; a failure sets its exit code and prints one line naming
    // that code on standard output.
    test::ProgramResult result = runProgram(RTFQDOC_BINARY, {folder.file("missing.rtf"), folder.file("o.pdb"), "T"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, "Error processing files (2)\n");
    // -n converts without compression, so the database is version 5 and nothing is printed on
    // success.
    result = runProgram(RTFQDOC_BINARY, {"-n", folder.file("in.rtf"), folder.file("o.pdb"), "T"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(test::inspectRichDocFile(readFile(folder.file("o.pdb"))).version, 5);
}

// --- The real-world corpus -------------------------------------------------

// Files marked ok that the RTF reader rejects on purpose; they must fail
// like any rejected input.
const char* const kKnownRejections[] = {
    // The font table's entry has no ";" before the end of the input, so the
    // reader finds the input ending inside the font table.
    "rtf/thirdparty/erdomke_RtfPipe/Issue49.rtf",
};

TEST(ConvertCorpus, EveryFileDoesWhatTheManifestSays) {
    RTFQDOC_SKIP_WITHOUT_CORPUS();
    const std::vector<test::CorpusEntry> files = test::readCorpusManifest();
    // The manifest count is pinned, so adding or removing corpus files means updating this number.
    ASSERT_EQ(files.size(), 333u);
    TempFolder folder;
    const std::string packed = folder.file("packed.pdb"), plain = folder.file("plain.pdb"),
                      kept = folder.file("kept.pdb");
    // Failures are gathered into one text instead of stopping, so a single run lists every file
    // that misbehaves, one line each.
    std::string failures;
    auto fail = [&](const test::CorpusEntry& file, const std::string& what) {
        failures += file.path + ": " + what + "\n";
    };
    for (const test::CorpusEntry& file : files) {
        const std::string input = test::corpusFile(file.path);
        // The three outputs are removed before each file so that the exists checks and readings
        // below see only this file's results.
        std::remove(packed.c_str());
        std::remove(plain.c_str());
        std::remove(kept.c_str());
        // A file the manifest marks not-rtf must be skipped like any non-RTF input: success and no
        // output.
        if (file.expect == "not-rtf") {
            if (run(input, packed) != "true 0" || exists(packed)) fail(file, "not skipped silently");
            continue;
        }
        // A known rejection is matched against the end of the manifest path, which may carry a
        // longer prefix.
        bool rejected = std::find_if(std::begin(kKnownRejections), std::end(kKnownRejections), [&](const char* known) {
                            return file.path.ends_with(known);
                        }) != std::end(kKnownRejections);
        // Any file not marked ok, and each known rejection, must fail as rejected RTF with code 5
        // and leave no file.
        if (file.expect != "ok" || rejected) {
            std::string result = run(input, packed);
            if (result != "false 5" || exists(packed)) fail(file, "gave " + result + " instead of code 5 and no file");
            continue;
        }
        // Three conversions: compressed, uncompressed as with -n, and compressed with the style
        // sheet and pictures kept as with -psp.
        std::string results[] = {run(input, packed, "Corpus", true), run(input, plain, "Corpus", false),
                                 run(input, kept, "Corpus", true, true, true)};
        if (results[0] != "true 0" || results[1] != "true 0" || results[2] != "true 0") {
            fail(file, "gave " + results[0] + ", -n " + results[1] + ", -psp " + results[2]);
            continue;
        }
        test::RichDocFileView views[] = {test::inspectRichDocFile(readFile(packed)),
                                            test::inspectRichDocFile(readFile(plain)),
                                            test::inspectRichDocFile(readFile(kept))};
        // Prefixes naming the run in each failure line, in the same order as views.
        const char* flags[] = {"", "-n ", "-psp "};
        for (int i = 0; i < 3; ++i)
            if (!views[i].problems.empty()) fail(file, flags[i] + views[i].problems);
        if (views[0].version != 6 || views[1].version != 5) fail(file, "versions not 6 and 5");
        // The compressed and uncompressed files, as read back by inspectRichDocFile, must have the
        // same number of records, and each pair of records must match in category and bytes.
        bool same = views[0].records.size() == views[1].records.size();
        for (std::size_t i = 0; same && i < views[0].records.size(); ++i)
            same = views[0].records[i].category == views[1].records[i].category &&
                   views[0].records[i].bytes == views[1].records[i].bytes;
        if (!same) fail(file, "compressed records do not decompress to those of -n");
        // A file with a style sheet must gain at least one attachment record when the style sheet
        // is kept.
        if (file.hasFeature("stylesheet") && views[2].attachmentRecords() <= views[0].attachmentRecords())
            fail(file, "-ps kept no style sheet");
    }
    EXPECT_EQ(failures, "");
}

}  // namespace
}  // namespace rtfqdoc
