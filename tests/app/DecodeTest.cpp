/*
 * Tests the -d mode of the built binary, which turns a database back into RTF. Inputs are plain
 * text databases made by the txt2pdbdoc peer tool, rich documents built here with DocDatabase, and
 * hand-laid layouts from pdbBytes. Each test runs the binary as a child process and checks its
 * exit status and the failure line on standard output. It also checks whether the output file was
 * written, kept as it was, or never created. writeRichDocument and the two item constants supply
 * the rich-document inputs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "doc/RichDocFormat.h"
#include "io/MemoryStreams.h"
#include "pdb/DocDatabase.h"
#include "support/Corpus.h"
#include "support/PdbBytes.h"
#include "support/PeerTool.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::failureLine;

using test::readFile;
using test::runProgram;
using test::TempFolder;
using test::writeFile;

// The opening every decoded RTF starts with, as the expectations below build it.
const std::string kProlog = "{\\rtf1\\ansi \\ansicpg1252 ";
// The paragraph control words written for a paragraph item whose format bytes are all zero.
const std::string kPlainParagraph = "\n\\pard \\ql \\fi0 \\li0 \\ri0 \\sb0 \\sa0 ";


std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// A rich document file whose body records hold the given item bytes.
void writeRichDocument(const std::string& path, const std::vector<std::string>& records, bool compress) {
    DocDatabase database("Rich", 4096);
    database.type = DocDatabase::kRichDocumentType;
    database.creator = DocDatabase::kRichDocumentCreator;
    // Each given text becomes one body-category record, in order.
    for (const std::string& record : records) {
        database.newRecord(richdoc::kBodyCategory, 0)->bytes().assign(record.begin(), record.end());
    }
    // The version is set to uncompressed and record sizes are computed before compressText runs,
    // whether or not compression is asked for.
    database.header()->version = richdoc::kVersionUncompressed;
    database.computeRecordSizes();
    if (compress) {
        // ASSERT in a helper returns only from the helper; the calling test goes on with the
        // failure already recorded.
        ASSERT_TRUE(database.compressText());
    }
    VectorOutputStream file;
    ASSERT_TRUE(database.write(file));
    writeFile(path, file.bytes);
}

// A paragraph item: the byte 5 and twelve zero bytes, with the length given explicitly so the
// embedded zeros are kept rather than ending the string.
const std::string kParagraphItem("\x05\0\0\0\0\0\0\0\0\0\0\0\0", 13);
// A run item: seven header bytes, again with an explicit length, then the five bytes of Hello,
// twelve bytes in all.
const std::string kRunItem = std::string("\x01\0\x05\0\x18\0\x01", 7) + "Hello";

TEST(DecodeTest, PlainTextDatabasesFromTxt2pdbdocDecodeToOneParagraphPerLine) {
    RTFQDOC_NEED_PEER(txt2pdbdoc, "txt2pdbdoc", "txt2pdbdoc");
    TempFolder folder;
    // Over 4096 bytes, so the text spans records.
    std::string text = asText(readFile(std::string(RTFQDOC_TEST_DATA) + "/pdb/text.txt")) + "\nbraces {x} end\n";
    std::string expected = kProlog + "\n";
    // The expected RTF puts \par before each newline and a backslash before each brace, then
    // closes with a space, a brace and a newline.
    for (char c : text) {
        if (c == '\n') expected += "\\par ";
        if (c == '{' || c == '}') expected += '\\';
        expected += c;
    }
    expected += " }\n";
    writeFile(folder.file("text.txt"), bytesOf(text));
    for (const char* flag : {"-c", "-b"}) {  // -c: stored uncompressed
        SCOPED_TRACE(flag);
        ASSERT_EQ(runProgram(txt2pdbdoc, {flag, "Text", folder.file("text.txt"), folder.file("text.pdb")}).status, 0);
        auto result = runProgram(RTFQDOC_BINARY, {"-d", folder.file("text.pdb"), folder.file("text.rtf")});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(asText(readFile(folder.file("text.rtf"))), expected);
    }
}

TEST(DecodeTest, ATextDatabaseHoldingRtfIsCopiedThroughUnchanged) {
    RTFQDOC_SKIP_WITHOUT_CORPUS();
    RTFQDOC_NEED_PEER(txt2pdbdoc, "txt2pdbdoc", "txt2pdbdoc");
    TempFolder folder;
    const std::string rtf = test::corpusFile("rtf/generated/links.soffice.rtf");
    // The copy must exceed 4096 bytes so that, as in the plain-text test, it spans records.
    ASSERT_GT(readFile(rtf).size(), 4096u);
    for (const char* flag : {"-c", "-b"}) {
        SCOPED_TRACE(flag);
        ASSERT_EQ(runProgram(txt2pdbdoc, {flag, "Rtf", rtf, folder.file("rtf.pdb")}).status, 0);
        auto result = runProgram(RTFQDOC_BINARY, {"-d", folder.file("rtf.pdb"), folder.file("back.rtf")});
        EXPECT_EQ(result.status, 0);
        // Byte-for-byte equality: RTF stored as text is written out exactly as it was.
        EXPECT_EQ(readFile(folder.file("back.rtf")), readFile(rtf));
    }
}

TEST(DecodeTest, ARichDocumentDecodesToRtfWhetherCompressedOrNot) {
    TempFolder folder;
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "uncompressed");
        // The run item is split after its ninth byte, so its seven header bytes and "He" end the
        // first record and "llo" starts the second; decoding must join them, as the checks for
        // "He" and the ending "llo }" show.
        writeRichDocument(folder.file("doc.pdb"), {kParagraphItem + kRunItem.substr(0, 9), kRunItem.substr(9)},
                          compress);
        auto result = runProgram(RTFQDOC_BINARY, {"-d", folder.file("doc.pdb"), folder.file("doc.rtf")});
        EXPECT_EQ(result.status, 0);
        std::string rtf = asText(readFile(folder.file("doc.rtf")));
        // The decoded RTF begins with the prolog and then the plain paragraph for the all-zero
        // paragraph item.
        EXPECT_EQ(rtf.substr(0, kProlog.size() + kPlainParagraph.size()), kProlog + kPlainParagraph);
        EXPECT_NE(rtf.find("\\b \\ul0 \\i0 \\strike0 \\nosupersub \\fs24 \\cf0 \\highlight0 He"), std::string::npos);
        EXPECT_EQ(rtf.substr(rtf.size() - 5), "llo }");
    }
}

// At a path that held no file the closed RTF written so far is kept for
// the reader to salvage; an existing file stays byte for byte as it was.
TEST(DecodeTest, AnInvalidRichDocumentFailsWithCodeFourAndSparesAnExistingFile) {
    TempFolder folder;
    // The byte 7 before the run item is not a defined item code, so decoding fails partway
    // through.
    writeRichDocument(folder.file("bad.pdb"), {kParagraphItem + "\x07" + kRunItem}, true);
    auto result = runProgram(RTFQDOC_BINARY, {"-d", folder.file("bad.pdb"), folder.file("new.rtf")});
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.output, failureLine(4));
    // The new file holds the prolog and paragraph written before the bad byte, closed with " }".
    EXPECT_EQ(asText(readFile(folder.file("new.rtf"))), kProlog + kPlainParagraph + " }");

    writeFile(folder.file("out.rtf"), bytesOf("old"));
    result = runProgram(RTFQDOC_BINARY, {"-d", folder.file("bad.pdb"), folder.file("out.rtf")});
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.output, failureLine(4));
    EXPECT_EQ(asText(readFile(folder.file("out.rtf"))), "old");
    // Neither failure leaves any other file behind.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"bad.pdb", "new.rtf", "out.rtf"}));

    // Control: the same document with a mark item in place of the bad code.
    writeRichDocument(folder.file("good.pdb"), {kParagraphItem + "\x02" + kRunItem}, true);
    EXPECT_EQ(runProgram(RTFQDOC_BINARY, {"-d", folder.file("good.pdb"), folder.file("out.rtf")}).status, 0);
    EXPECT_NE(asText(readFile(folder.file("out.rtf"))), "old");
}

TEST(DecodeTest, TextThatDoesNotDecompressFailsWithCodeSixAndLeavesTheOutputAlone) {
    TempFolder folder;
    writeRichDocument(folder.file("doc.pdb"), {kParagraphItem + kRunItem}, true);
    std::vector<std::uint8_t> file = readFile(folder.file("doc.pdb"));
    writeFile(folder.file("out.rtf"), bytesOf("old"));
    // The unaltered file decodes first with code 0, so the failure below comes only from the two
    // changed bytes.
    ASSERT_EQ(runProgram(RTFQDOC_BINARY, {"-d", folder.file("doc.pdb"), folder.file("out.rtf")}).status, 0);

    // A back-reference before the start of the text at the end of the record.
    file[file.size() - 2] = 0xBF;
    file[file.size() - 1] = 0xFF;
    writeFile(folder.file("doc.pdb"), file);
    writeFile(folder.file("out.rtf"), bytesOf("old"));
    auto result = runProgram(RTFQDOC_BINARY, {"-d", folder.file("doc.pdb"), folder.file("out.rtf")});
    EXPECT_EQ(result.status, 6);
    EXPECT_EQ(result.output, failureLine(6));
    EXPECT_EQ(asText(readFile(folder.file("out.rtf"))), "old");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"doc.pdb", "out.rtf"}));
}

TEST(DecodeTest, ForeignDatabasesAreRefusedAndPlainTextIsTakenForRtfOnlyWhenItIsRtf) {
    // Builds a text database: record 0 from docHeaderBytes with the given compression value, the
    // summed text length and the record count, then one record per text.
    auto textDatabase = [](std::uint16_t version, const std::vector<std::string>& records) {
        test::PdbLayout layout;
        std::uint32_t length = 0;
        for (const std::string& record : records) length += static_cast<std::uint32_t>(record.size());
        layout.records.push_back({0, 0, test::docHeaderBytes(version, length, static_cast<std::uint16_t>(records.size()))});
        for (const std::string& record : records) layout.records.push_back({0, 0, bytesOf(record)});
        return layout;
    };
    // An eReader layout: compression value 10 with its own type and creator.
    test::PdbLayout eReader = textDatabase(10, {"\x01\x02 binary book"});
    eReader.type = fourCharCode("PNRd");
    eReader.creator = fourCharCode("PPrs");
    // A MOBI layout: compression value 17480 with its own type and creator.
    test::PdbLayout mobi = textDatabase(17480, {"huffman coded"});
    mobi.type = fourCharCode("BOOK");
    mobi.creator = fourCharCode("MOBI");
    struct Case {
        const char* name;
        test::PdbLayout database;
        int status;
        std::string rtf;
    };
    // Status 3 refuses the database and 0 writes RTF; text that only mentions \rtf is escaped like
    // any text, while text that is RTF is copied, leading newline included.
    const Case cases[] = {
        {"an eReader book", eReader, 3, ""},
        {"a MOBI book", mobi, 3, ""},
        {"compression value 0", textDatabase(0, {"text"}), 3, ""},
        {"no text record", textDatabase(1, {}), 0, kProlog + "\n }\n"},
        {"text that mentions \\rtf", textDatabase(1, {"about the \\rtf1 header"}), 0,
         kProlog + "\nabout the \\\\rtf1 header }\n"},
        {"control: text that is RTF", textDatabase(1, {"\n{\\rtf1 x}"}), 0, "\n{\\rtf1 x}"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(folder.file("in.pdb"), test::pdbBytes(c.database));
        // Removing the output before each case lets the exists check tell whether that case wrote
        // it.
        std::filesystem::remove(folder.file("out.rtf"));
        auto result = runProgram(RTFQDOC_BINARY, {"-d", folder.file("in.pdb"), folder.file("out.rtf")});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.output, c.status == 0 ? "" : failureLine(c.status));
        EXPECT_EQ(std::filesystem::exists(folder.file("out.rtf")), c.status == 0);
        if (c.status == 0) {
            EXPECT_EQ(asText(readFile(folder.file("out.rtf"))), c.rtf);
        }
    }
}

TEST(DecodeTest, UnopenableFilesAndUnreadableDatabasesFailWithoutAnOutputFile) {
    TempFolder folder;
    // An uncompressed rich document holding one paragraph item, the readable input of the control
    // case.
    writeRichDocument(folder.file("doc.pdb"), {kParagraphItem}, false);
    // Begins like RTF but is no Palm database, so decoding refuses it with code 3.
    writeFile(folder.file("not.pdb"), bytesOf("{\\rtf1 this is not a Palm database}"));
    struct Case {
        const char* name;
        std::string input;
        std::string output;
        int status;
    };
    const Case cases[] = {
        {"input missing", folder.file("missing.pdb"), folder.file("out.rtf"), 2},
        {"output folder missing", folder.file("doc.pdb"), folder.file("no/such/out.rtf"), 2},
        {"output is a folder", folder.file("doc.pdb"), folder.path().string(), 2},
        {"not a Palm database", folder.file("not.pdb"), folder.file("out.rtf"), 3},
        {"control: a readable database", folder.file("doc.pdb"), folder.file("out.rtf"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = runProgram(RTFQDOC_BINARY, {"-d", c.input, c.output});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.output, c.status == 0 ? "" : failureLine(c.status));
        // Only the control writes out.rtf, and it runs last, so every earlier case must find the
        // file absent.
        EXPECT_EQ(std::filesystem::exists(folder.file("out.rtf")), c.status == 0);
    }
}

TEST(DecodeTest, AWriteFailureFailsWithCodeFourAndKeepsTheOldOutput) {
    TempFolder folder;
    writeRichDocument(folder.file("doc.pdb"), {kParagraphItem + kRunItem}, true);
    writeFile(folder.file("out.rtf"), bytesOf("old"));
    // The third argument is 100 here and 1 << 20 below; with 100 the write fails with code 4 and
    // the old output survives.
    auto failed = runProgram(RTFQDOC_BINARY, {"-d", folder.file("doc.pdb"), folder.file("out.rtf")}, 100);
    EXPECT_EQ(failed.status, 4);
    EXPECT_EQ(failed.output, failureLine(4));
    EXPECT_EQ(asText(readFile(folder.file("out.rtf"))), "old");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"doc.pdb", "out.rtf"}));

    auto roomy = runProgram(RTFQDOC_BINARY, {"-d", folder.file("doc.pdb"), folder.file("out.rtf")}, 1 << 20);
    EXPECT_EQ(roomy.status, 0);
    // With the larger value the same decode succeeds and replaces the old output.
    EXPECT_NE(asText(readFile(folder.file("out.rtf"))), "old");
}

}  // namespace
}  // namespace rtfqdoc
