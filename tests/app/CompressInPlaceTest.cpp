/*
 * Tests the compress-in-place mode through the built program and through compressInPlace directly.
 * The inputs are databases built byte by byte, committed fixtures, a peer tool's output and corpus
 * conversions. Each test writes its file into a fresh temporary folder, runs the mode, then reads
 * the result back with DocDatabase and checks records, header fields, dates, permission bits and
 * the folder's entries. Failing runs must print the failure line, keep the file's bytes and leave
 * no other file; successful runs print nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "app/Drivers.h"
#include "support/PrintExitStatus.h"
#include "io/FileInputStream.h"
#include "pdb/DocDatabase.h"
#include "pdb/PalmDocCodec.h"
#include "support/Corpus.h"
#include "support/PdbBytes.h"
#include "support/PeerTool.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::failureLine;

using test::Bytes;
using test::bytesOf;
using test::docHeaderBytes;
using test::pdbBytes;
using test::PdbLayout;
using test::readFile;
using test::runProgram;
using test::TempFolder;
using test::writeFile;

const std::string kFixtures = std::string(RTFQDOC_TEST_DATA) + "/pdb/";


// Allocates the codec's worst-case bound, then shrinks to the length palmdocCompress returns. This
// gives the exact bytes a compressed record is compared against.
Bytes compressed(const std::string& text) {
    Bytes out(palmdocCompressBound(text.size()));
    out.resize(palmdocCompress(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out.data()));
    return out;
}

std::string asText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Open and read are joined by &&, so the read is skipped when the file cannot be opened, and the
// result is true only when both succeed.
bool readDatabase(const std::string& path, DocDatabase& database) {
    FileInputStream input;
    return input.open(path.c_str()) && database.read(input);
}

// A valid uncompressed text database with two records.
PdbLayout plainDatabase() {
    PdbLayout layout;
    layout.name = "Plain";
    // Record 0 is the header, from docHeaderBytes with compression value 1 and a count of two text
    // records, matching the two records after it.
    layout.records = {{0, 0, docHeaderBytes(1, 12, 2)}, {0, 0, bytesOf("hello hello ")}, {0, 0, bytesOf("world")}};
    return layout;
}

TEST(CompressInPlaceTest, CompressesATxt2pdbdocFileThatTxt2pdbdocReadsBack) {
    RTFQDOC_NEED_PEER(txt2pdbdoc, "txt2pdbdoc", "txt2pdbdoc");
    TempFolder folder;
    std::string text = folder.file("text.txt");
    std::string pdb = folder.file("book.pdb");
    // The 9000 added dashes make the text span several records, so the rewrite has more than one
    // text record to compress.
    std::string original = asText(readFile(kFixtures + "text.txt")) + std::string(9000, '-') + "\nend\n";
    writeFile(text, bytesOf(original));
    ASSERT_EQ(runProgram(txt2pdbdoc, {"-c", "Peer Book", text, pdb}).status, 0);
    // An unusual mode set before the run lets the later stat show that the rewrite keeps the
    // file's permission bits.
    chmod(pdb.c_str(), 0640);
    DocDatabase written("", 4096);
    ASSERT_TRUE(readDatabase(pdb, written));

    // Taking the earliest clock reading before the run and the latest after it gives a window that
    // the new modification date must fall in, rather than an exact second.
    std::int64_t before = folder.fileClockNow().earliest;
    auto result = runProgram(RTFQDOC_BINARY, {"-c", pdb});
    std::int64_t after = folder.fileClockNow().latest;
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");

    std::string back = folder.file("back.txt");
    // The peer decoding the rewritten file back to the original text shows that another
    // implementation can read the compressed records.
    ASSERT_EQ(runProgram(txt2pdbdoc, {"-d", pdb, back}).status, 0);
    EXPECT_EQ(asText(readFile(back)), original);

    struct stat info {};
    ASSERT_EQ(stat(pdb.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    DocDatabase database("", 4096);
    ASSERT_TRUE(readDatabase(pdb, database));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(database.name)), "Peer Book");
    EXPECT_EQ(database.type, DocDatabase::kType);
    EXPECT_EQ(database.creator, DocDatabase::kCreator);
    EXPECT_EQ(database.header()->version, 2);
    EXPECT_EQ(database.header()->textLength, original.size());
    // There is one stored size per text record.
    EXPECT_EQ(database.header()->recordSizes.size(), database.textRecordCount());
    // The document keeps its creation date; it was modified now.
    EXPECT_EQ(database.creationDate, written.creationDate);
    // Palm dates count seconds from the Palm epoch, so the Unix bounds are shifted by
    // kPalmEpochOffset before comparing.
    EXPECT_GE(database.modificationDate, static_cast<std::uint32_t>(before) + kPalmEpochOffset);
    EXPECT_LE(database.modificationDate, static_cast<std::uint32_t>(after) + kPalmEpochOffset);
    // Only the three expected files remain, so the rewrite left no temporary file.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"back.txt", "book.pdb", "text.txt"}));
}

TEST(CompressInPlaceTest, CommittedUncompressedFixtureGetsEveryTextRecordCompressed) {
    TempFolder folder;
    std::string pdb = folder.file("plain.pdb");
    writeFile(pdb, readFile(kFixtures + "text-uncompressed.pdb"));
    DocDatabase before("", 4096);
    ASSERT_TRUE(readDatabase(pdb, before));
    const std::int64_t earliest = folder.fileClockNow().earliest;
    // The driver is called in-process rather than through the binary, so its ExitStatus can be
    // checked directly.
    ASSERT_EQ(compressInPlace(pdb.c_str()), ExitStatus::Success);
    const std::int64_t latest = folder.fileClockNow().latest;
    DocDatabase after("", 4096);
    ASSERT_TRUE(readDatabase(pdb, after));
    // Compressing keeps the document's creation date and the other header
    // fields; only the modification date moves, to now.
    EXPECT_EQ(after.creationDate, before.creationDate);
    EXPECT_EQ(after.backupDate, before.backupDate);
    EXPECT_GE(after.modificationDate, static_cast<std::uint32_t>(earliest) + kPalmEpochOffset);
    EXPECT_LE(after.modificationDate, static_cast<std::uint32_t>(latest) + kPalmEpochOffset);
    ASSERT_EQ(after.textRecordCount(), before.textRecordCount());
    // The loop starts at 1 because record 0 is the header. Each text record must equal
    // palmdocCompress applied to the old uncompressed record.
    for (unsigned i = 1; i <= after.textRecordCount(); ++i)
        EXPECT_EQ(after.record(i).bytes(), compressed(asText(before.record(i).bytes()))) << i;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(after.name)), "Plain Sample");
}

TEST(CompressInPlaceTest, CompressedFileIsLeftAloneWithItsTimes) {
    TempFolder folder;
    std::string pdb = folder.file("packed.pdb");
    Bytes original = readFile(kFixtures + "text-compressed.pdb");
    writeFile(pdb, original);
    // Access and modification times are set to one fixed second far in the past; any rewrite or
    // touch of the file would move st_mtim away from it.
    timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, pdb.c_str(), old, 0), 0);
    auto result = runProgram(RTFQDOC_BINARY, {"-c", pdb});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(readFile(pdb), original);
    struct stat info {};
    ASSERT_EQ(stat(pdb.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
}

// For reference, a Palm database header is 78 bytes: a 32-byte name, then attributes, version and
// dates from 32, the sort-info offset at 56 to 59, type at 60, creator at 64, and the record count
// at 76 and 77.
TEST(CompressInPlaceTest, BadFilesFailAndStayUnchanged) {
    Bytes good = pdbBytes(plainDatabase());
    Bytes sortInfo = good;
    // Setting the low byte of the big-endian sort-info offset makes that offset 1.
    sortInfo[59] = 1;
    Bytes backwards = good;
    // Record entries are 8 bytes each from offset 78: a 4-byte offset, one attribute byte and a
    // 3-byte unique id. So 78 + 8 + 3 is the low byte of record 1's offset.
    backwards[78 + 8 + 3] = 0;  // record 1 offset now below record 0's
    Bytes pastEnd = good;
    // Byte 80 is the third byte of record 0's big-endian offset, so that offset becomes at least
    // 0x7F00 = 32512, well past this small file.
    pastEnd[78 + 2] = 0x7F;  // record 0 offset far beyond the end
    Bytes manyRecords(good.begin(), good.begin() + 78);
    // Only the 78-byte header is kept, with the record count at bytes 76 and 77 raised to 0xFFFF.
    manyRecords[76] = manyRecords[77] = 0xFF;
    PdbLayout emptyRecord = plainDatabase();
    emptyRecord.records.push_back({0, 0, {}});
    // The header's count is raised to three so the empty record appended above is read as a text
    // record.
    emptyRecord.records[0].bytes = docHeaderBytes(1, 12, 3);
    PdbLayout badTagged = plainDatabase();
    // The rich document's type and creator make record 1, with attribute 1, be treated as a tagged
    // record.
    badTagged.type = fourCharCode("QDOC");
    badTagged.creator = fourCharCode("Qlon");
    badTagged.records[1] = {1, 0, {0x06, 0x80, 0x40}};  // refers back before the start
    PdbLayout goodTagged = badTagged;
    // This is the decompressible counterpart of badTagged, used as a control.
    goodTagged.records[1] = {1, 0, compressed("\x06 picture")};
    PdbLayout withBookmark = plainDatabase();
    // The bookmark sits after the counted text records.
    withBookmark.records.push_back({0, 0, test::bookmarkBytes("mark", 3)});
    PdbLayout withPicture = withBookmark;
    withPicture.records.back().bytes = bytesOf("picture bytes, not a bookmark");
    // Changing byte 3 makes this trailing record no bookmark, yet the file must still compress.
    withPicture.records.back().bytes[3] = 0xFF;
    PdbLayout noName = plainDatabase();
    noName.name = "";
    // Only record 0 is swapped, so the cases below vary just the compression value and the
    // text-record count.
    auto withRecordZero = [](Bytes recordZero) {
        PdbLayout layout = plainDatabase();
        layout.records[0].bytes = recordZero;
        return pdbBytes(layout);
    };
    struct Case {
        const char* name;
        Bytes file;
        int code;
    };
    // Code 0 marks a control that must succeed. Any other code must come with its failure line and
    // an unchanged file.
    const Case cases[] = {
        {"control: a valid uncompressed database", good, 0},
        {"control: a bookmark behind the text", pdbBytes(withBookmark), 0},
        {"control: a rich document with a compressed tagged record", pdbBytes(goodTagged), 0},
        {"text file", bytesOf("{\\rtf1 not a database}"), 3},
        {"empty file", {}, 3},
        {"header only", Bytes(good.begin(), good.begin() + 78), 3},
        {"cut inside the first record", Bytes(good.begin(), good.end() - 8), 3},
        {"non-zero sort-info offset", sortInfo, 3},
        {"record offsets running backwards", backwards, 3},
        {"record list pointing past the end", pastEnd, 3},
        {"65535 records announced, none present", manyRecords, 3},
        {"control: a record behind the text that is no bookmark", pdbBytes(withPicture), 0},
        {"compression value 0", withRecordZero(docHeaderBytes(0, 17, 2)), 3},
        {"compression value 4", withRecordZero(docHeaderBytes(4, 17, 2)), 3},
        {"an eReader book (10)", withRecordZero(docHeaderBytes(10, 17, 2)), 3},
        {"a MOBI book (17480)", withRecordZero(docHeaderBytes(17480, 17, 2)), 3},
        {"a count smaller than the text records", withRecordZero(docHeaderBytes(1, 17, 1)), 3},
        {"a count larger than the records", withRecordZero(docHeaderBytes(1, 17, 3)), 3},
        {"empty text record", pdbBytes(emptyRecord), 6},
        {"database without a name", pdbBytes(noName), 4},
        {"tagged record that does not decompress", pdbBytes(badTagged), 6},
    };
    // A fresh folder per case lets the entries check see only this case's db.pdb.
    for (const Case& c : cases) {
        TempFolder folder;
        std::string path = folder.file("db.pdb");
        writeFile(path, c.file);
        auto result = runProgram(RTFQDOC_BINARY, {"-c", path});
        EXPECT_EQ(result.status, c.code) << c.name;
        EXPECT_EQ(result.output, c.code ? failureLine(c.code) : "") << c.name;
        if (c.code) {
            EXPECT_EQ(readFile(path), c.file) << c.name;
        }
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"db.pdb"}) << c.name;
    }
}

TEST(CompressInPlaceTest, RecordsBehindTheTextAreCarriedByteForByte) {
    RTFQDOC_NEED_PEER(txt2pdbdoc, "txt2pdbdoc", "txt2pdbdoc");
    TempFolder folder;
    std::string text;
    // Lines are appended until the text passes 6000 bytes, so it fills the 4096-byte first record
    // and part of a second.
    for (int i = 0; text.size() < 6000; ++i) text += "Line " + std::to_string(i) + " of the text.\n";
    Bytes note = bytesOf("An annotation some readers add behind the text. ");
    while (note.size() < 806) note.push_back(static_cast<std::uint8_t>('a' + note.size() % 26));
    PdbLayout layout;
    layout.name = "Notes";
    // Giving every record distinct attributes and unique ids lets the loop below show each one is
    // carried over unchanged.
    layout.records = {{0x40, 0x010203, docHeaderBytes(1, static_cast<std::uint32_t>(text.size()), 2)},
                      {0x40, 0x010204, bytesOf(text.substr(0, 4096))},
                      {0x40, 0x010205, bytesOf(text.substr(4096))},
                      {0x40, 0x010206, test::bookmarkBytes("mark", 10)},
                      {0x60, 0x010207, note}};
    const std::string pdb = folder.file("notes.pdb");
    writeFile(pdb, pdbBytes(layout));
    // txt2pdbdoc reads every record as text, those behind the text too: it
    // must read the same before and after.
    std::string before = folder.file("before.txt");
    ASSERT_EQ(runProgram(txt2pdbdoc, {"-d", pdb, before}).status, 0);
    // The comparison stops at the text's length, since the peer's output goes on with the trailing
    // records.
    ASSERT_EQ(asText(readFile(before)).substr(0, text.size()), text);

    auto result = runProgram(RTFQDOC_BINARY, {"-c", pdb});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    DocDatabase database("", 4096);
    ASSERT_TRUE(readDatabase(pdb, database));
    EXPECT_EQ(database.header()->version, 2);
    ASSERT_EQ(database.recordCount(), layout.records.size());
    for (unsigned i = 0; i < layout.records.size(); ++i) {
        EXPECT_EQ(database.record(i).attribute(), layout.records[i].attribute) << i;
        EXPECT_EQ(database.record(i).uniqueId(), layout.records[i].uniqueId) << i;
    }
    // The first text record is now exactly what the codec makes of its 4096 bytes.
    EXPECT_EQ(database.record(1).bytes(), compressed(text.substr(0, 4096)));
    Bytes file = readFile(pdb);
    // The note is the last record, so its bytes must end the file unchanged.
    EXPECT_TRUE(std::equal(note.begin(), note.end(), file.end() - note.size()));
    // The offset assumes the bookmark record is 20 bytes long and sits directly before the note.
    EXPECT_TRUE(std::equal(layout.records[3].bytes.begin(), layout.records[3].bytes.end(),
                           file.end() - note.size() - 20));

    std::string after = folder.file("after.txt");
    ASSERT_EQ(runProgram(txt2pdbdoc, {"-d", pdb, after}).status, 0);
    EXPECT_EQ(readFile(after), readFile(before));
}

TEST(CompressInPlaceTest, UnopenableFilesFailWithCodeTwo) {
    TempFolder folder;
    // Neither a missing path nor a folder can be opened as the database, and both must give status
    // 2.
    for (const std::string& path : {folder.file("missing.pdb"), folder.path().string()}) {
        auto result = runProgram(RTFQDOC_BINARY, {"-c", path});
        EXPECT_EQ(result.status, 2) << path;
        EXPECT_EQ(result.output, failureLine(2)) << path;
    }
    // Nothing is created, not even for the missing file.
    EXPECT_TRUE(folder.entries().empty());
}

TEST(CompressInPlaceTest, FailedWriteKeepsTheOriginalAndLeavesNoTemporaryFile) {
    TempFolder folder;
    std::string pdb = folder.file("big.pdb");
    PdbLayout layout = plainDatabase();
    std::string noise;
    // The digits of i*7919 mod 10007 vary enough that the compressed record still needs far more
    // than the 1000-byte limit allows.
    for (int i = 0; noise.size() < 4096; ++i) noise += std::to_string(i * 7919 % 10007);
    noise.resize(4096);
    layout.records = {{0, 0, docHeaderBytes(1, 4096, 1)}, {0, 0, bytesOf(noise)}};
    Bytes original = pdbBytes(layout);
    writeFile(pdb, original);
    // Files the child writes may not grow past 1000 bytes: the new database
    // (about 3 KiB) cannot be written.
    auto result = runProgram(RTFQDOC_BINARY, {"-c", pdb}, 1000);
    // Status 4 with its failure line reports the refused write, and the original file must be
    // untouched.
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.output, failureLine(4));
    EXPECT_EQ(readFile(pdb), original);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"big.pdb"});
    // Control: without the limit the same file compresses.
    EXPECT_EQ(runProgram(RTFQDOC_BINARY, {"-c", pdb}).status, 0);
    // The same file now changing shows the earlier failure came from the size limit, not from the
    // input.
    EXPECT_NE(readFile(pdb), original);
}

// Corpus files whose conversion with -psp has tagged records (pictures and
// the style sheet) as well as body text.
std::vector<std::string> corpusWithAttachments() {
    std::vector<std::string> paths;
    // Only entries expected to convert and listed with both the pict and stylesheet features are
    // used.
    for (const test::CorpusEntry& entry : test::readCorpusManifest())
        if (entry.expect == "ok" && entry.hasFeature("pict") && entry.hasFeature("stylesheet"))
            paths.push_back(test::corpusFile(entry.path));
    return paths;
}

TEST(CompressInPlaceTest, CompressingAnUncompressedConversionGivesTheCompressedConversion) {
    RTFQDOC_SKIP_WITHOUT_CORPUS();
    std::vector<std::string> inputs = corpusWithAttachments();
    // Requiring at least ten such files makes the comparison cover many documents, not one.
    ASSERT_GE(inputs.size(), 10u);
    TempFolder folder;
    std::string plain = folder.file("plain.pdb"), packed = folder.file("packed.pdb");
    for (const std::string& input : inputs) {
        // An uncompressed -psp conversion is compressed in place here, then compared with a direct
        // compressed conversion of the same input.
        ASSERT_EQ(runProgram(RTFQDOC_BINARY, {"-n", "-psp", input, plain, "Corpus"}).status, 0) << input;
        auto result = runProgram(RTFQDOC_BINARY, {"-c", plain});
        EXPECT_EQ(result.status, 0) << input;
        EXPECT_EQ(result.output, "") << input;
        ASSERT_EQ(runProgram(RTFQDOC_BINARY, {"-psp", input, packed, "Corpus"}).status, 0) << input;
        // The same bytes but for the two dates at offsets 36 to 43.
        Bytes a = readFile(plain), b = readFile(packed);
        ASSERT_EQ(a.size(), b.size()) << input;
        // The two runs happen at different moments, so the dates are zeroed in both copies before
        // comparing.
        std::fill(a.begin() + 36, a.begin() + 44, 0);
        std::fill(b.begin() + 36, b.begin() + 44, 0);
        EXPECT_TRUE(a == b) << input;
    }
}

}  // namespace
}  // namespace rtfqdoc
