#include "rtf/writer/TextDatabaseRtf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "io/FileInputStream.h"
#include "io/MemoryStreams.h"
#include "pdb/DocDatabase.h"
#include "support/FailingOutputStream.h"
#include "support/PdbBytes.h"
#include "support/PeerTool.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

const std::string kProlog = "{\\rtf1\\ansi \\ansicpg1252 \n";
const std::string kClose = " }\n";

struct Bookmark {
    std::string name;  // at most 16 bytes
    std::uint32_t position;
};

// An uncompressed PalmDOC file: record 0, one record per text piece, one
// bookmark record per bookmark.
test::Bytes textDatabaseFile(const std::vector<std::string>& records, const std::vector<Bookmark>& bookmarks) {
    test::PdbLayout layout;
    std::uint32_t textLength = 0;
    for (const std::string& r : records) textLength += static_cast<std::uint32_t>(r.size());
    layout.records.push_back({0, 0, test::docHeaderBytes(1, textLength, static_cast<std::uint16_t>(records.size()))});
    for (const std::string& r : records) {
        test::putWord(layout.records[0].bytes, static_cast<std::uint32_t>(r.size()));
        layout.records.push_back({0, 0, test::bytesOf(r)});
    }
    for (const Bookmark& b : bookmarks) layout.records.push_back({0, 0, test::bookmarkBytes(b.name, b.position)});
    return test::pdbBytes(layout);
}

bool readDatabase(DocDatabase& database, const std::vector<std::uint8_t>& file) {
    MemoryInputStream in(file.data(), file.size());
    return database.read(in) && database.decompressText();
}

std::string exportText(const std::vector<std::string>& records, const std::vector<Bookmark>& bookmarks = {}) {
    DocDatabase database("", 4096);
    EXPECT_TRUE(readDatabase(database, textDatabaseFile(records, bookmarks)));
    VectorOutputStream out;
    EXPECT_TRUE(exportTextRtf(database, out));
    return out.str();
}

std::string bookmarkText(const std::string& name) {
    return "{\\*\\bkmkstart " + name + "}{\\*\\bkmkend " + name + "}";
}

TEST(TextDatabaseRtf, LinesBecomeParagraphsAndTextIsEscaped) {
    EXPECT_EQ(exportText({"line one\nx{y}"}), kProlog + "line one\\par \nx\\{y\\}" + kClose);
    EXPECT_EQ(exportText({"\x85\x93\t\\"}), kProlog + "\\'85\\ldblquote \\tab \\\\" + kClose);
}

// Each of CR, LF and CR LF ends one line, a CR LF also when the record
// boundary falls between its two bytes; two CRs are two line ends.
TEST(TextDatabaseRtf, EveryKindOfLineEndEndsOneLine) {
    const std::string twoLines = kProlog + "Line one\\par \nLine two\\par \n" + kClose;
    EXPECT_EQ(exportText({"Line one\nLine two\n"}), twoLines);  // control
    EXPECT_EQ(exportText({"Line one\rLine two\r"}), twoLines);
    EXPECT_EQ(exportText({"Line one\r\nLine two\r\n"}), twoLines);
    EXPECT_EQ(exportText({"Line one\r", "\nLine two\r\n"}), twoLines);
    EXPECT_EQ(exportText({"a\r\rb\n\rc\n\n"}),
              kProlog + "a\\par \n\\par \nb\\par \n\\par \nc\\par \n\\par \n" + kClose);
}

TEST(TextDatabaseRtf, TextContinuesAcrossRecords) {
    EXPECT_EQ(exportText({"first half, ", "second\nhalf"}), kProlog + "first half, second\\par \nhalf" + kClose);
}

TEST(TextDatabaseRtf, TextOpeningWithTheRtfGroupPassesThroughUnchanged) {
    const std::string rtf = "{\\rtf1\\ansi {\\b bold}\nline\x93}";
    EXPECT_EQ(exportText({rtf}), rtf);
    EXPECT_EQ(exportText({"\r\n {\\rt", "f1 x}\n"}), "\r\n {\\rtf1 x}\n");
    // Text that only mentions the keyword is plain text.
    EXPECT_EQ(exportText({"about the {\\rtf1 header\n", "more\n"}),
              kProlog + "about the \\{\\\\rtf1 header\\par \nmore\\par \n" + kClose);
    EXPECT_EQ(exportText({"no marker here\n", "{\\rtf1}"}), kProlog + "no marker here\\par \n\\{\\\\rtf1\\}" + kClose);
    EXPECT_EQ(exportText({"\\RTF is not it"}), kProlog + "\\\\RTF is not it" + kClose);
}

TEST(TextDatabaseRtf, NoTextIsAnEmptyRtfDocument) {
    EXPECT_EQ(exportText({}), kProlog + kClose);
    EXPECT_EQ(exportText({""}), kProlog + kClose);
    EXPECT_EQ(exportText({"", "later text\n"}), kProlog + "later text\\par \n" + kClose);
}

TEST(TextDatabaseRtf, BookmarksStandBeforeTheByteAtTheirPosition) {
    EXPECT_EQ(exportText({"ab\ncd"}, {{"start", 0}, {"line2", 3}, {"mid", 1}}),
              kProlog + bookmarkText("start") + "a" + bookmarkText("mid") + "b\\par \n" + bookmarkText("line2") +
                  "cd" + kClose);
    // Before a line feed the bookmark precedes the paragraph word; across a
    // record boundary the position keeps counting.
    EXPECT_EQ(exportText({"ab", "\ncd"}, {{"lf", 2}, {"c", 3}}),
              kProlog + "ab" + bookmarkText("lf") + "\\par \n" + bookmarkText("c") + "cd" + kClose);
}

// Unescaped, a bookmark named "Ch2}" ended its group early: readers lost
// the text after it or refused the document.
TEST(TextDatabaseRtf, BookmarkNamesAreEscaped) {
    EXPECT_EQ(exportText({"ab"}, {{"Ch2}", 1}}), kProlog + "a" + bookmarkText("Ch2\\}") + "b" + kClose);
    EXPECT_EQ(exportText({"ab"}, {{"{\\x", 1}}), kProlog + "a" + bookmarkText("\\{\\\\x") + "b" + kClose);
}

TEST(TextDatabaseRtf, OnlyTheFirstBookmarkOfAPositionIsWritten) {
    EXPECT_EQ(exportText({"xyz"}, {{"second", 1}, {"first", 1}}),
              kProlog + "x" + bookmarkText("second") + "yz" + kClose);
}

TEST(TextDatabaseRtf, BookmarkAtOrBehindTheEndIsNotWritten) {
    EXPECT_EQ(exportText({"xyz"}, {{"end", 3}, {"far", 1000}}), kProlog + "xyz" + kClose);
    EXPECT_EQ(exportText({"xyz"}, {{"last", 2}}), kProlog + "xy" + bookmarkText("last") + "z" + kClose);
}

TEST(TextDatabaseRtf, PassThroughCopiesTheStoredBytesWithoutBookmarks) {
    EXPECT_EQ(exportText({"{\\rtf1 a\rb}"}, {{"m", 2}, {"n", 0}}), "{\\rtf1 a\rb}");
    // Control: the same bookmark in plain text is written.
    EXPECT_EQ(exportText({"{rtf1 ab}"}, {{"m", 2}}), kProlog + "\\{r" + bookmarkText("m") + "tf1 ab\\}" + kClose);
}

TEST(TextDatabaseRtf, SixteenByteBookmarkNameEndsAtItsField) {
    const std::string full = "ABCDEFGHIJKLMNOP";
    EXPECT_EQ(exportText({"text"}, {{full, 1}}), kProlog + "t" + bookmarkText(full) + "ext" + kClose);
    EXPECT_EQ(exportText({"text"}, {{"ABCDEFGHIJKLMNO", 1}}),
              kProlog + "t" + bookmarkText("ABCDEFGHIJKLMNO") + "ext" + kClose);
}

// Every failing write of a bookmark, a paragraph word or the text ends the
// export with false; failures of the prolog and of the closing text do not.
TEST(TextDatabaseRtf, StreamFailureOfTheBodyGivesFalseAndKeepsWrittenBytes) {
    const auto file = textDatabaseFile({"a{b}\n\x93" "c"}, {{"m", 2}});
    DocDatabase database("", 4096);
    ASSERT_TRUE(readDatabase(database, file));
    const std::string full = exportText({"a{b}\n\x93" "c"}, {{"m", 2}});
    for (std::size_t n = 0; n < full.size(); ++n) {
        test::FailingOutputStream out(n);
        EXPECT_EQ(exportTextRtf(database, out), n >= full.size() - kClose.size()) << n;
        EXPECT_EQ(out.str(), full.substr(0, n)) << n;
    }
}

// Plain text databases as Debian's txt2pdbdoc writes them, compressed and
// not, read back and exported: one paragraph per line.
TEST(TextDatabaseRtf, Txt2pdbdocDatabasesExportOneParagraphPerLine) {
    RTFQDOC_NEED_PEER(txt2pdbdoc, "txt2pdbdoc", "txt2pdbdoc");
    test::TempFolder folder;
    std::string text;
    std::string expected = kProlog;
    for (int i = 0; i < 400; ++i) {
        // Enough lines for several 4096-byte records.
        text += "Line " + std::to_string(i) + " {x} caf\xE9\tend\n";
        expected += "Line " + std::to_string(i) + " \\{x\\} caf\\'e9\\tab end\\par \n";
    }
    expected += kClose;
    const std::string textPath = folder.file("in.txt");
    test::writeFile(textPath, test::bytesOf(text));

    for (const bool compressed : {true, false}) {
        const std::string pdbPath = folder.file(compressed ? "compressed.pdb" : "uncompressed.pdb");
        std::vector<std::string> arguments = {"Title", textPath, pdbPath};
        if (!compressed) arguments.insert(arguments.begin(), "-c");
        ASSERT_EQ(test::runProgram(txt2pdbdoc, arguments).status, 0);
        FileInputStream in;
        ASSERT_TRUE(in.open(pdbPath.c_str()));
        DocDatabase database("", 4096);
        ASSERT_TRUE(database.read(in)) << pdbPath;
        EXPECT_GT(database.textRecordCount(), 1u);
        EXPECT_EQ((database.header()->version & DocHeaderRecord::kCompressedBit) != 0, compressed);
        ASSERT_TRUE(database.decompressText()) << pdbPath;
        VectorOutputStream out;
        EXPECT_TRUE(exportTextRtf(database, out));
        EXPECT_EQ(out.str(), expected) << pdbPath;
    }
}

}  // namespace
}  // namespace rtfqdoc
