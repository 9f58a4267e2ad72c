/*
 * Builds small PalmDOC databases in memory, reads them back through DocDatabase and checks the
 * bytes that exportTextRtf writes. Text without an RTF marker becomes a document: the prolog,
 * escaped text with each line feed turned into \par, then the closing text. When the first record
 * holds "{\rtf1", all the text is copied unchanged instead. In both paths, bookmark records become
 * empty start and end groups placed before the byte at their position. The last test makes its
 * databases with the txt2pdbdoc command rather than the builder here.
 */
#include "rtf/writer/PlainTextExport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "io/FileInputStream.h"
#include "io/MemoryStreams.h"
#include "pdb/DocDatabase.h"
#include "pdb/PalmDatabase.h"
#include "support/FailingOutputStream.h"

namespace rtfqdoc {
namespace {

const std::string kProlog = "{\\rtf1\\ansi \\ansicpg1252 \n";
const std::string kClose = " }\n";

// position counts bytes from the start of the whole text, across record ends.
struct Bookmark {
    std::string name;  // at most 16 bytes
    std::uint32_t position;
};

// The bytes of an uncompressed PalmDOC file: record 0, one record per text
// piece, one 20-byte record per bookmark.
std::vector<std::uint8_t> textDatabaseFile(const std::vector<std::string>& records,
                                           const std::vector<Bookmark>& bookmarks) {
    PalmDatabase file("Test", DocDatabase::kType, DocDatabase::kCreator);
    PalmRecord* header = file.newRecord(0, 0);
    // textLength is the sum of the record sizes, so the header agrees with the text records
    // written after it.
    std::uint32_t textLength = 0;
    for (const std::string& r : records) textLength += static_cast<std::uint32_t>(r.size());
    // Writes the value's low bytes, most significant first: 4096 in 2 bytes gives 0x10, then 0x00.
    auto put = [](PalmRecord* record, std::uint32_t value, int bytes) {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) record->append((value >> shift) & 0xFF);
    };
    put(header, 1, 2);
    put(header, 0, 2);
    put(header, textLength, 4);
    put(header, static_cast<std::uint32_t>(records.size()), 2);
    put(header, 4096, 2);
    put(header, 0, 4);
    for (const std::string& r : records) put(header, static_cast<std::uint32_t>(r.size()), 2);
    for (const std::string& r : records) {
        PalmRecord* record = file.newRecord(0, 0);
        for (char c : r) record->append(static_cast<std::uint8_t>(c));
    }
    for (const Bookmark& b : bookmarks) {
        PalmRecord* record = file.newRecord(0, 0);
        // A shorter name is padded with zero bytes, while a name of exactly 16 bytes fills the
        // field with no zero after it.
        for (unsigned i = 0; i < 16; ++i) record->append(i < b.name.size() ? b.name[i] : 0);
        put(record, b.position, 4);
    }
    VectorOutputStream out;
    // The result of write is checked here because the helper hands back bytes, not a status.
    EXPECT_TRUE(file.write(out));
    return out.bytes;
}

bool readDatabase(DocDatabase& database, const std::vector<std::uint8_t>& file) {
    MemoryInputStream in(file.data(), file.size());
    // The && skips decompressText when read has already failed.
    return database.read(in) && database.decompressText();
}

std::string exportText(const std::vector<std::string>& records, const std::vector<Bookmark>& bookmarks = {}) {
    DocDatabase database("", 4096);
    EXPECT_TRUE(readDatabase(database, textDatabaseFile(records, bookmarks)));
    VectorOutputStream out;
    EXPECT_TRUE(exportTextRtf(database, out));
    return out.str();
}

// The same two groups that RtfWriter::AddBookmark writes: a start and an end with one name.
std::string bookmarkText(const std::string& name) {
    return "{\\*\\bkmkstart " + name + "}{\\*\\bkmkend " + name + "}";
}

TEST(PlainTextExport, LinesBecomeParagraphsAndTextIsEscaped) {
    // Only \n ends a paragraph: in "a\r\nb" the \r is copied and \par follows it. 0x85 has no word
    // and becomes \'85, while 0x93 becomes \ldblquote.
    EXPECT_EQ(exportText({"line one\nx{y}"}), kProlog + "line one\\par \nx\\{y\\}" + kClose);
    EXPECT_EQ(exportText({"\x85\x93\t\\"}), kProlog + "\\'85\\ldblquote \\tab \\\\" + kClose);
    EXPECT_EQ(exportText({"a\r\nb\n\n"}), kProlog + "a\r\\par \nb\\par \n\\par \n" + kClose);
}

TEST(PlainTextExport, TextContinuesAcrossRecords) {
    // Record ends add nothing: the two records read as one text, and the line feed in the second
    // still makes a paragraph.
    EXPECT_EQ(exportText({"first half, ", "second\nhalf"}), kProlog + "first half, second\\par \nhalf" + kClose);
}

TEST(PlainTextExport, RtfTextPassesThroughUnchanged) {
    const std::string rtf = "{\\rtf1\\ansi {\\b bold}\nline\x93}";
    // With the marker in the first record, no prolog or closing text is added and nothing is
    // escaped.
    EXPECT_EQ(exportText({rtf}), rtf);
    // Anywhere in the first record, and only the first record is examined.
    EXPECT_EQ(exportText({"junk before {\\rtf1 x}\n", "more\n"}), "junk before {\\rtf1 x}\nmore\n");
    // A marker in a later record is not looked for, so it is escaped as ordinary text.
    EXPECT_EQ(exportText({"no marker here\n", "{\\rtf1}"}), kProlog + "no marker here\\par \n\\{\\\\rtf1\\}" + kClose);
    // The marker match is case-sensitive.
    EXPECT_EQ(exportText({"\\RTF is not it"}), kProlog + "\\\\RTF is not it" + kClose);
}

TEST(PlainTextExport, NoTextTakesThePassThroughPath) {
    // No records, or an empty first record, take the copy path: nothing is added, and later text
    // is copied with no \par.
    EXPECT_EQ(exportText({}), "");
    EXPECT_EQ(exportText({""}), "");
    EXPECT_EQ(exportText({"", "later text\n"}), "later text\n");
}

TEST(PlainTextExport, BookmarksStandBeforeTheByteAtTheirPosition) {
    // The bookmarks are given in the order 0, 3, 1 and come out in position order. Position 3 is
    // 'c', the byte after the line feed.
    EXPECT_EQ(exportText({"ab\ncd"}, {{"start", 0}, {"line2", 3}, {"mid", 1}}),
              kProlog + bookmarkText("start") + "a" + bookmarkText("mid") + "b\\par \n" + bookmarkText("line2") +
                  "cd" + kClose);
    // Before a line feed the bookmark precedes the paragraph word; across a
    // record boundary the position keeps counting.
    EXPECT_EQ(exportText({"ab", "\ncd"}, {{"lf", 2}, {"c", 3}}),
              kProlog + "ab" + bookmarkText("lf") + "\\par \n" + bookmarkText("c") + "cd" + kClose);
}

TEST(PlainTextExport, OnlyTheFirstBookmarkOfAPositionIsWritten) {
    // Of two bookmarks at position 1, the one that comes first in the file is written.
    EXPECT_EQ(exportText({"xyz"}, {{"second", 1}, {"first", 1}}),
              kProlog + "x" + bookmarkText("second") + "yz" + kClose);
}

TEST(PlainTextExport, BookmarkAtOrBehindTheEndIsNotWritten) {
    // Position 3 equals the length of "xyz", so it is dropped along with 1000. Position 2, the
    // last byte, is kept.
    EXPECT_EQ(exportText({"xyz"}, {{"end", 3}, {"far", 1000}}), kProlog + "xyz" + kClose);
    EXPECT_EQ(exportText({"xyz"}, {{"last", 2}}), kProlog + "xy" + bookmarkText("last") + "z" + kClose);
}

TEST(PlainTextExport, PassThroughWritesOnlyTheBookmarks) {
    // In the copy path the bookmark still goes before byte 2, here right after "{\", and the text
    // around it is not escaped.
    EXPECT_EQ(exportText({"{\\rtf1 ab}"}, {{"m", 2}}), "{\\" + bookmarkText("m") + "rtf1 ab}");
}

TEST(PlainTextExport, SixteenByteBookmarkNameEndsAtItsField) {
    const std::string full = "ABCDEFGHIJKLMNOP";
    // The first name fills all 16 bytes of its field, so it must end there and not run on into the
    // position bytes.
    EXPECT_EQ(exportText({"text"}, {{full, 1}}), kProlog + "t" + bookmarkText(full) + "ext" + kClose);
    EXPECT_EQ(exportText({"text"}, {{"ABCDEFGHIJKLMNO", 1}}),
              kProlog + "t" + bookmarkText("ABCDEFGHIJKLMNO") + "ext" + kClose);
}

// Every failing write of a bookmark, a paragraph word or the text ends the
// export with false; failures of the prolog and of the closing text do not.
TEST(PlainTextExport, StreamFailureOfTheBodyGivesFalseAndKeepsWrittenBytes) {
    // The database is read once and exported again under each limit n. The expected bytes come
    // from a normal export of the same input.
    const auto file = textDatabaseFile({"a{b}\n\x93" "c"}, {{"m", 2}});
    DocDatabase database("", 4096);
    ASSERT_TRUE(readDatabase(database, file));
    const std::string full = exportText({"a{b}\n\x93" "c"}, {{"m", 2}});
    for (std::size_t n = 0; n < full.size(); ++n) {
        test::FailingOutputStream out(n);
        // Only limits inside kClose give true: at n = full.size() - 3 the body is whole and only
        // the closing text fails. Since out.str() is exactly the first n bytes, nothing gets
        // through past the limit, so a failed prolog is still reported by the first body write.
        EXPECT_EQ(exportTextRtf(database, out), n >= full.size() - kClose.size()) << n;
        EXPECT_EQ(out.str(), full.substr(0, n)) << n;
    }
}

// Plain text databases as Debian's txt2pdbdoc writes them, compressed and
// not, read back and exported: one paragraph per line.
TEST(PlainTextExport, Txt2pdbdocDatabasesExportOneParagraphPerLine) {
    // The process id in the folder name keeps test runs going at the same time from sharing files.
    const auto folder = std::filesystem::temp_directory_path() / ("rtfqdoc-export-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string text;
    std::string expected = kProlog;
    for (int i = 0; i < 400; ++i) {
        // Enough lines for several 4096-byte records.
        text += "Line " + std::to_string(i) + " {x} caf\xE9\tend\n";
        // Each line comes out with its braces escaped, 0xE9 as \'e9, the tab as \tab, and its line
        // feed as \par and a line feed.
        expected += "Line " + std::to_string(i) + " \\{x\\} caf\\'e9\\tab end\\par \n";
    }
    expected += kClose;
    const auto textPath = folder / "in.txt";
    std::ofstream(textPath, std::ios::binary) << text;

    // Each flag string makes one database. The trailing space in "-c " keeps the flag apart from
    // the title.
    for (const char* flags : {"", "-c "}) {
        const auto pdbPath = folder / "out.pdb";
        const std::string command =
            std::string("txt2pdbdoc ") + flags + "Title '" + textPath.string() + "' '" + pdbPath.string() + "'";
        // The paths are quoted for the shell. A nonzero status, such as when the command cannot
        // run, stops the test here.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        FileInputStream in;
        ASSERT_TRUE(in.open(pdbPath.c_str()));
        DocDatabase database("", 4096);
        ASSERT_TRUE(database.read(in)) << flags;
        // More than one text record makes the exported lines cross record ends.
        EXPECT_GT(database.textRecordCount(), 1u);
        ASSERT_TRUE(database.decompressText()) << flags;
        VectorOutputStream out;
        EXPECT_TRUE(exportTextRtf(database, out));
        EXPECT_EQ(out.str(), expected) << flags;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace rtfqdoc
