/*
 * Tests exportRtf over databases that are built in memory, written out as file bytes and read
 * back, the same way the decode driver receives them. Only the rich document type and creator pair
 * is decoded through the item-stream exporter. Its RTF is checked against rtfOfStream, which feeds
 * the same items in one piece. Any other pair comes out as escaped plain-text RTF. databaseFile
 * builds and serializes a database, exportFile reads it back and exports it, and exportRich
 * combines both using the rich pair.
 */
#include "api/ExportRtf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doc/RichDocFormat.h"
#include "io/MemoryStreams.h"
#include "pdb/DocDatabase.h"
#include "richdoc/ItemStreams.h"
#include "richdoc/RichDocExporter.h"
#include "rtf/writer/RtfWriter.h"
#include "support/RecordingReader.h"

namespace rtfqdoc::test {
namespace {

// One record to store: category goes to newRecord, and the tests use 1 for the attachment record
// and 0 for text records.
struct Record {
    std::uint8_t category;
    Bytes bytes;
};

enum class Storage { Uncompressed, Compressed };

// The database as a file holds it: built, compressed or not, written and
// read back, as the decode driver gets it.
std::vector<std::uint8_t> databaseFile(const std::vector<Record>& records, std::uint32_t type,
                                       std::uint32_t creator, Storage storage) {
    DocDatabase database("Test", 4096);
    database.type = type;
    database.creator = creator;
    for (const Record& record : records) {
        PalmRecord* made = database.newRecord(record.category, 0);
        made->bytes().assign(record.bytes.begin(), record.bytes.end());
    }
    // The header is marked uncompressed and the sizes are computed from the raw bytes, so
    // compressText, when asked for, starts from the uncompressed form.
    database.header()->version = richdoc::kVersionUncompressed;
    database.computeRecordSizes();
    if (storage == Storage::Compressed) {
        // EXPECT rather than ASSERT because the function returns a value; a failure is recorded
        // and the bytes are still returned.
        EXPECT_TRUE(database.compressText());
    }
    VectorOutputStream file;
    EXPECT_TRUE(database.write(file));
    return file.bytes;
}

struct Exported {
    bool ok;
    std::string rtf;
};

Exported exportFile(const std::vector<std::uint8_t>& file) {
    MemoryInputStream input(file.data(), file.size());
    // The empty name is replaced by the one read from the file.
    DocDatabase database("", 4096);
    EXPECT_TRUE(database.read(input));
    VectorOutputStream out;
    bool ok = exportRtf(database, out);
    return {ok, out.str()};
}

Exported exportRich(const std::vector<Record>& records, Storage storage = Storage::Uncompressed) {
    return exportFile(databaseFile(records, DocDatabase::kRichDocumentType, DocDatabase::kRichDocumentCreator, storage));
}

// The RTF of the item stream fed to the exporter in one piece.
std::string rtfOfStream(const Bytes& stream) {
    // A single record holding the whole stream, so no item is cut across records; this is the
    // reference that split databases must match.
    RecordStream input({stream});
    PushbackReader source(input);
    VectorOutputStream out;
    RtfWriter writer(&out, true);
    RichDocExporter exporter(&source, &writer);
    EXPECT_TRUE(exporter.Read());
    return out.str();
}

const std::string kProlog = "{\\rtf1\\ansi \\ansicpg1252 ";

TEST(ExportRtfTest, ARichDocumentIsDecodedAcrossItsRecordsWhetherStoredCompressedOrNot) {
    const Bytes attachment = hex("06 00 0000000b") + "{\\stylesh1}";
    const Bytes body = hex("02 04 00000002 00000002 0000000a 00000006") + hex("03 0006") + Bytes("Arial\0", 6) +
                       hex("05 0102030405 00000000000000") + hex("01 0005 00180001") + "Hello" +
                       hex("00 000000000000") + hex("01 0005 00180000") + "World";
    // Cut inside the font-name block, inside a paragraph format and inside
    // run text.
    const std::vector<Record> records = {{1, attachment},
                                         {0, body.substr(0, 23)},
                                         {0, body.substr(23, 8)},
                                         {0, body.substr(31, 20)},
                                         {0, body.substr(51)}};
    // The run cut in two becomes two runs of the same format.
    const std::string expected = rtfOfStream(attachment + body.substr(0, 40) + hex("01 0004 00180001") + "Hell" +
                                             hex("01 0001 00180001") + "o" + body.substr(52));
    // The body runs 18 header bytes, 3 plus 6 for the font names up to 27, a 13-byte paragraph
    // format to 40, and a run header to 47 followed by "Hello" to 52. Byte 51 therefore splits the
    // run as "Hell" and "o", each with the same format word. The find guards that the reference
    // really holds the split.
    ASSERT_NE(expected.find("Hell"), std::string::npos);
    for (Storage storage : {Storage::Uncompressed, Storage::Compressed}) {
        Exported exported = exportRich(records, storage);
        EXPECT_TRUE(exported.ok);
        EXPECT_EQ(exported.rtf, expected);
        // The same items in two unsplit records match the one-piece stream too.
        EXPECT_EQ(exportRich({{1, attachment}, {0, body}}, storage).rtf, rtfOfStream(attachment + body));
    }
}

TEST(ExportRtfTest, OnlyTheExactTypeAndCreatorPairMakesARichDocument) {
    const std::vector<Record> text = {{0, Bytes("line one\nx{y}")}};
    // A line feed becomes "\par " plus a line feed, braces are escaped with a backslash, and the
    // text closes with " }" and a line feed.
    const std::string plain = kProlog + "\nline one\\par \nx\\{y\\} }\n";
    // A different pair, and each half of the rich pair on its own, all export as plain text.
    EXPECT_EQ(exportFile(databaseFile(text, 0x54455874, 0x52454164, Storage::Compressed)).rtf, plain);
    EXPECT_EQ(exportFile(databaseFile(text, DocDatabase::kRichDocumentType, 0x52454164, Storage::Uncompressed)).rtf, plain);
    EXPECT_EQ(exportFile(databaseFile(text, 0x54455874, DocDatabase::kRichDocumentCreator, Storage::Uncompressed)).rtf, plain);

    Exported rich = exportRich({{0, hex("05 000000000000000000000000")}});
    EXPECT_TRUE(rich.ok);
    // A lone paragraph-format item gives one \pard line and the closing " }", without the trailing
    // line feed that plain text gets.
    EXPECT_EQ(rich.rtf, kProlog + "\n\\pard \\ql \\fi0 \\li0 \\ri0 \\sb0 \\sa0  }");
}

TEST(ExportRtfTest, TextThatDoesNotDecompressFailsBeforeWritingAnything) {
    const std::vector<Record> records = {{0, hex("05 000000000000000000000000")}};
    std::vector<std::uint8_t> file = databaseFile(records, DocDatabase::kRichDocumentType, DocDatabase::kRichDocumentCreator, Storage::Compressed);
    Exported intact = exportFile(file);
    EXPECT_TRUE(intact.ok);
    // The compressed record is the last bytes of the file; a back-reference
    // before the start of the text cannot decompress.
    file[file.size() - 2] = 0xBF;
    file[file.size() - 1] = 0xFF;
    Exported broken = exportFile(file);
    EXPECT_FALSE(broken.ok);
    // Decompression fails before any byte reaches out.
    EXPECT_EQ(broken.rtf, "");
}

TEST(ExportRtfTest, AnInvalidItemStreamGivesAClosedDocumentAndFails) {
    // The leading 07 makes the stream invalid: the prolog and " }" are still written, but the
    // result is false. The same bytes led by 02 are accepted.
    Exported invalid = exportRich({{0, hex("07 05 000000000000000000000000")}});
    EXPECT_FALSE(invalid.ok);
    EXPECT_EQ(invalid.rtf, kProlog + " }");
    Exported valid = exportRich({{0, hex("02 05 000000000000000000000000")}});
    EXPECT_TRUE(valid.ok);
}

TEST(ExportRtfTest, AnEmptyTextAreaIsAnEmptyDocument) {
    // No records at all still give a closed document and success.
    Exported empty = exportRich({});
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.rtf, kProlog + " }");
}

// An empty record holds no items; the records behind it are still read, so
// an invalid item there still fails the decode.
TEST(ExportRtfTest, AnEmptyRecordDoesNotEndTheDocument) {
    const Bytes first = hex("05 000000000000000000000000") + hex("01 0003 00180000") + "One";
    const Bytes second = hex("05 000000000000000000000000") + hex("01 0003 00180000") + "Two";
    const std::string whole = rtfOfStream(first + second);
    for (const auto& records : {std::vector<Record>{{0, first}, {0, second}},  // control
                                std::vector<Record>{{0, first}, {0, ""}, {0, second}},
                                std::vector<Record>{{0, ""}, {0, first}, {0, ""}, {0, ""}, {0, second}, {0, ""}}}) {
        Exported exported = exportRich(records);
        EXPECT_TRUE(exported.ok);
        EXPECT_EQ(exported.rtf, whole);
    }
    EXPECT_NE(whole.find("Two"), std::string::npos);
    // The invalid record after an empty one is still read and fails the export.
    EXPECT_FALSE(exportRich({{0, first}, {0, ""}, {0, hex("07")}}).ok);
}

bool hasLine(const RecordedRead& read, const std::string& line) {
    return std::find(read.lines.begin(), read.lines.end(), line) != read.lines.end();
}

// Names with braces and backslashes, and kept text whose braces do not
// balance, still make RTF that reads back: the names escaped, the broken
// text left out.
TEST(ExportRtfTest, NamesAndKeptTextComeOutAsRtfThatReadsBack) {
    for (const std::string info : {"{\\info{\\title T}}", "{\\info{\\title T}}}}}"}) {
        SCOPED_TRACE(info);
        // The length goes in one byte through a char cast, so info must stay under 256 bytes.
        const Bytes attachment = hex("06 01") + Bytes(3, '\0') + static_cast<char>(info.size()) + info;
        const Bytes body = hex("03 000b") + Bytes("A}b\\c\0Pl{n\0", 11) + hex("05 000000000000000000000000") +
                           hex("01 0004 00000081") + "Ch2}" + hex("01 0001 00180000") + "x";
        Exported exported = exportRich({{1, attachment}, {0, body}});
        ASSERT_TRUE(exported.ok);
        // Parses the exported RTF back, recording its result, error code and one line per hook.
        const RecordedRead read = recordRead(exported.rtf);
        EXPECT_TRUE(read.result) << exported.rtf;
        EXPECT_EQ(read.errorCode, 0);
        EXPECT_TRUE(hasLine(read, "FontTableEntry 0 A}b\\c")) << read.hooks();
        EXPECT_TRUE(hasLine(read, "FontTableEntry 1 Pl{n")) << read.hooks();
        EXPECT_NE(exported.rtf.find("{\\*\\bkmkstart Ch2\\}}"), std::string::npos) << exported.rtf;
        EXPECT_TRUE(hasLine(read, "Text x ")) << read.hooks();
        EXPECT_EQ(hasLine(read, "Info " + info), info == "{\\info{\\title T}}") << read.hooks();
    }
}

}  // namespace
}  // namespace rtfqdoc::test
