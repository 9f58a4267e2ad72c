/*
 * Exercises how PalmDatabase reads and writes the Palm database layout that PdbLayout and pdbBytes
 * build: a 78-byte header, one 8-byte entry per record, a gap, the app-info block, then the record
 * data. Reading must accept any gap width, an app-info block and empty records, give trailing
 * bytes to the last record, and refuse files that are cut short or whose offsets are inconsistent.
 * Writing must give back what was read, except that the gap becomes two bytes. Further tests cover
 * a new database's header fields, the 31-byte code page 1252 name, refusal to write without a
 * name, type or creator, failing streams, and record-list edits.
 */
#include "pdb/PalmDatabase.h"

#include <gtest/gtest.h>

#include <cstring>

#include "io/MemoryStreams.h"
#include "support/FailingOutputStream.h"
#include "support/DatabaseBytes.h"
#include "support/PdbBytes.h"

namespace rtfqdoc {
namespace {

using test::Bytes;
using test::bytesOf;
using test::pdbBytes;
using test::PdbLayout;
using test::putLong;

constexpr std::uint32_t kText = fourCharCode("TEXt");
constexpr std::uint32_t kRead = fourCharCode("REAd");

// With the default two gap bytes, the first record starts at 78 + 2 * 8 + 2 = 96 and the second at
// 101; these are the offsets the malformed cases alter.
PdbLayout twoRecords() {
    PdbLayout layout;
    layout.records = {{0x40, 0x123456, bytesOf("first")}, {0x01, 7, bytesOf("second record")}};
    return layout;
}


std::vector<std::string> recordTexts(PalmDatabase& database) {
    std::vector<std::string> texts;
    for (unsigned i = 0; i < database.recordCount(); ++i) {
        auto& bytes = database.record(i).bytes();
        texts.emplace_back(bytes.begin(), bytes.end());
    }
    return texts;
}

// The number goes in the byte order putLong gives, which the record-entry test below shows to be
// big-endian.
Bytes withLong(Bytes file, std::size_t offset, std::uint32_t value) {
    Bytes number;
    putLong(number, value);
    std::copy(number.begin(), number.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
    return file;
}

// Used only to shorten a file; a larger length would pad it with zeros.
Bytes cut(Bytes file, std::size_t length) {
    file.resize(length);
    return file;
}

TEST(PalmDatabaseTest, ReadsWellFormedLayouts) {
    PdbLayout noGap = twoRecords();
    noGap.gap = 0;
    PdbLayout wideGap = twoRecords();
    wideGap.gap = 7;
    PdbLayout withAppInfo = twoRecords();
    withAppInfo.appInfo = bytesOf("APP");
    PdbLayout emptyRecord = twoRecords();
    // An empty record's offset equals the next record's offset, so equal offsets must be accepted.
    emptyRecord.records.insert(emptyRecord.records.begin() + 1, {0, 0, {}});
    Bytes trailing = pdbBytes(twoRecords());
    // The last record runs to the end of the file, so a stray byte joins it.
    trailing.push_back('!');
    PdbLayout noRecords;
    noRecords.records.clear();
    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::string> records;
        std::string appInfo;
    };
    // Cutting the record-less 80-byte file at 78 removes its two gap bytes, and the bare header
    // must still read.
    const Case cases[] = {
        {"two gap bytes", pdbBytes(twoRecords()), {"first", "second record"}, ""},
        {"no gap bytes", pdbBytes(noGap), {"first", "second record"}, ""},
        {"more than two gap bytes", pdbBytes(wideGap), {"first", "second record"}, ""},
        {"app-info block", pdbBytes(withAppInfo), {"first", "second record"}, "APP"},
        {"empty record in the middle", pdbBytes(emptyRecord), {"first", "", "second record"}, ""},
        {"last record runs to the end", trailing, {"first", "second record!"}, ""},
        {"no records", pdbBytes(noRecords), {}, ""},
        {"no records, gap missing", cut(pdbBytes(noRecords), 78), {}, ""},
    };
    for (const Case& c : cases) {
        PalmDatabase database("", 1, 1);
        ASSERT_TRUE(test::readDatabase(database, c.file)) << c.name;
        EXPECT_EQ(recordTexts(database), c.records) << c.name;
        EXPECT_EQ(std::string(database.appInfo().begin(), database.appInfo().end()), c.appInfo) << c.name;
    }
}

TEST(PalmDatabaseTest, RefusesMalformedFiles) {
    Bytes good = pdbBytes(twoRecords());
    // In the two-record file, the first entry's offset is at 78 and the second's at 86; the
    // app-info offset is at 52 and the sort-info offset at 56 of the header.
    const std::size_t firstOffsetAt = 78, secondOffsetAt = 86, appInfoAt = 52, sortInfoAt = 56;
    PdbLayout withAppInfo = twoRecords();
    withAppInfo.appInfo = bytesOf("APP");
    PdbLayout single;
    single.records = {{0, 0, bytesOf("only")}};
    // A bare header whose record count at bytes 76 and 77 is set to 65535, so the announced list
    // runs past the end of the file.
    Bytes manyAnnounced = cut(good, 78);
    manyAnnounced[76] = 0xFF;
    manyAnnounced[77] = 0xFF;
    struct Case {
        const char* name;
        Bytes file;
    };
    // The second offset 95 sits one below the first record's 96, so offsets may not decrease. With
    // a 3-byte app-info block, the first record starts at 99, so an app-info offset of 200 lies
    // past it.
    const Case cases[] = {
        {"empty file", {}},
        {"header cut short", cut(good, 60)},
        {"non-zero sort-info offset", withLong(good, sortInfoAt, 1)},
        {"record list cut short", cut(good, 90)},
        {"65535 records announced, none present", manyAnnounced},
        {"first record offset past the end", withLong(good, firstOffsetAt, 5000)},
        {"single record offset past the end", withLong(pdbBytes(single), firstOffsetAt, 5000)},
        {"offsets running backwards", withLong(good, secondOffsetAt, 50)},
        {"offset one before the previous", withLong(good, secondOffsetAt, 95)},
        {"app-info after the first record", withLong(pdbBytes(withAppInfo), appInfoAt, 200)},
    };
    for (const Case& c : cases) {
        PalmDatabase database("", 1, 1);
        EXPECT_FALSE(test::readDatabase(database, c.file)) << c.name;
    }
    // Control: the unaltered file reads.
    PalmDatabase database("", 1, 1);
    EXPECT_TRUE(test::readDatabase(database, good));
}

TEST(PalmDatabaseTest, FileCutAnywhereBeforeItsLastRecordFails) {
    Bytes good = pdbBytes(twoRecords());
    // Every shorter length drops bytes that the header or the record list points at, so each must
    // fail.
    std::size_t lastRecordStart = good.size() - std::strlen("second record");
    for (std::size_t length = 0; length < lastRecordStart; ++length) {
        PalmDatabase database("", 1, 1);
        EXPECT_FALSE(test::readDatabase(database, cut(good, length))) << "cut at " << length;
    }
    // Inside the last record a cut only shortens it.
    PalmDatabase database("", 1, 1);
    // Three bytes into "second record" leave "sec", since the last record takes whatever follows
    // its offset.
    ASSERT_TRUE(test::readDatabase(database, cut(good, lastRecordStart + 3)));
    EXPECT_EQ(recordTexts(database), (std::vector<std::string>{"first", "sec"}));
}

TEST(PalmDatabaseTest, WritesBackWhatItReadByteForByte) {
    PdbLayout layout = twoRecords();
    layout.appInfo = bytesOf("APPINFO");
    layout.version = 3;
    Bytes file = pdbBytes(layout);
    PalmDatabase database("", 1, 1);
    ASSERT_TRUE(test::readDatabase(database, file));
    // Reading keeps the dates, attribute and unique id as the file gives them, and comparing the
    // whole file also covers version 3 and the app-info block.
    EXPECT_EQ(database.creationDate, 0xB0000001u);
    EXPECT_EQ(database.modificationDate, 0xB0000002u);
    EXPECT_EQ(database.record(0).attribute(), 0x40);
    EXPECT_EQ(database.record(0).uniqueId(), 0x123456u);
    EXPECT_EQ(test::writtenDatabase(database), file);
}

TEST(PalmDatabaseTest, WritesExactlyTwoGapBytesAndPointsAppInfoAtItsBlock) {
    PdbLayout wide = twoRecords();
    wide.gap = 9;
    wide.appInfo = bytesOf("APP");
    PalmDatabase database("", 1, 1);
    ASSERT_TRUE(test::readDatabase(database, pdbBytes(wide)));
    PdbLayout canonical = wide;
    canonical.gap = 2;
    // Reading accepted nine gap bytes, but writing puts two, so the output equals the same layout
    // rebuilt with gap 2.
    EXPECT_EQ(test::writtenDatabase(database), pdbBytes(canonical));
    // 80 is the 78-byte header plus two gap bytes, and two entries of 8 bytes follow. Writing
    // moves appInfoOffset to 96, away from the 103 it had when read.
    EXPECT_EQ(database.appInfoOffset, 80u + 8 * 2);
    // With no app-info bytes the offset is written as 0.
    database.appInfo().clear();
    Bytes written = test::writtenDatabase(database);
    // Bytes 52 to 55 hold the app-info offset.
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + 52, written.begin() + 56), Bytes(4, 0));
}

TEST(PalmDatabaseTest, EmptyDatabaseIsEightyBytesPlusItsAppInfo) {
    PalmDatabase database("Empty", kText, kRead);
    // 78 header bytes plus two gap bytes; with no records the app-info block follows at 80, and
    // bytes 76 and 77 hold the record count 0.
    EXPECT_EQ(test::writtenDatabase(database).size(), 80u);
    database.appInfo() = bytesOf("xyz");
    Bytes file = test::writtenDatabase(database);
    ASSERT_EQ(file.size(), 83u);
    EXPECT_EQ(file[76], 0);
    EXPECT_EQ(file[77], 0);
    EXPECT_EQ(std::string(file.begin() + 80, file.end()), "xyz");
}

TEST(PalmDatabaseTest, NewDatabaseHeaderFields) {
    PalmDatabase database("Name", kText, kRead);
    Bytes file = test::writtenDatabase(database);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 5), std::string("Name\0", 5));
    // Type and creator are stored as four-character codes at bytes 60 to 67.
    EXPECT_EQ(std::string(file.begin() + 60, file.begin() + 68), "TEXtREAd");
    // Creation and modification dates are the current time since 1904.
    std::uint32_t created = database.creationDate;
    // kPalmEpochOffset shifts Unix time to seconds since 1904. The unsigned difference allows five
    // seconds between construction and this check, and a creation time later than now wraps to a
    // large value and fails.
    std::uint32_t now = static_cast<std::uint32_t>(std::time(nullptr)) + kPalmEpochOffset;
    EXPECT_LE(now - created, 5u);
    EXPECT_EQ(database.modificationDate, created);
    EXPECT_EQ(database.backupDate, 0u);
}

TEST(PalmDatabaseTest, NameIsAZeroTerminatedCodePage1252StringOfAtMost31Bytes) {
    struct Case {
        const char* name;
        std::string title;
        std::string stored;
    };
    // Each UTF-8 character becomes one byte, and a character missing from code page 1252 becomes
    // '?'. A title that is not well-formed UTF-8 keeps its bytes. In the last case, conversion
    // gives 30 + 2 = 32 bytes, and the 31-byte limit keeps one of the converted characters.
    const Case cases[] = {
        {"short", "short", "short"},
        {"31 bytes", std::string(31, 'a'), std::string(31, 'a')},
        {"32 bytes", std::string(32, 'b'), std::string(31, 'b')},
        {"UTF-8 converted", "Caf\xC3\xA9 \xE2\x82\xAC" "5 \xE2\x80\x9Cq\xE2\x80\x9D", "Caf\xE9 \x80" "5 \x93q\x94"},
        {"outside the code page", "\xCE\xA9 \xF0\x9F\x98\x80 \xC2\x81", "? ? ?"},
        {"not UTF-8: code page bytes kept", "Caf\xE9 \x80", "Caf\xE9 \x80"},
        {"overlong form is not UTF-8", "\xC0\xAF", "\xC0\xAF"},
        {"cut between characters", std::string(30, 'c') + "\xC3\xA9\xC3\xA9", std::string(30, 'c') + "\xE9"},
    };
    for (const Case& c : cases) {
        PalmDatabase database(c.title.c_str(), kText, kRead);
        Bytes file = test::writtenDatabase(database);
        std::string field(file.begin(), file.begin() + 32);
        // The field is 32 bytes: the stored name, then zeros to the end.
        EXPECT_EQ(field, c.stored + std::string(32 - c.stored.size(), '\0')) << c.name;
    }
}

TEST(PalmDatabaseTest, RefusesToWriteWithoutNameTypeOrCreator) {
    struct Case {
        const char* name;
        std::uint32_t type, creator;
    };
    // One case each: empty name, zero type, zero creator.
    const Case cases[] = {{"", kText, kRead}, {"x", 0, kRead}, {"x", kText, 0}};
    for (const Case& c : cases) {
        PalmDatabase database(c.name, c.type, c.creator);
        VectorOutputStream out;
        EXPECT_FALSE(database.write(out));
        // The refusal comes before any byte reaches the stream.
        EXPECT_TRUE(out.bytes.empty());
    }
}

TEST(PalmDatabaseTest, RecordEntriesCarryTheLowTwentyFourBitsOfTheUniqueId) {
    PalmDatabase database("x", kText, kRead);
    database.newRecord(0x25, 0xAB123456);
    Bytes file = test::writtenDatabase(database);
    // The offset 88 is 78 + 8 + 2, followed by attribute 0x25 and unique id 0x123456; the top byte
    // 0xAB of the id is dropped.
    EXPECT_EQ(Bytes(file.begin() + 78, file.begin() + 86), (Bytes{0, 0, 0, 88, 0x25, 0x12, 0x34, 0x56}));
}

TEST(PalmDatabaseTest, WriteFailsAtWhicheverByteTheStreamRefuses) {
    PdbLayout layout = twoRecords();
    layout.appInfo = bytesOf("AI");
    Bytes file = pdbBytes(layout);
    PalmDatabase database("", 1, 1);
    ASSERT_TRUE(test::readDatabase(database, file));
    // Every capacity short of the file's size must fail, even one that refuses only the final
    // byte, while a capacity of exactly the file's size is enough.
    for (std::size_t capacity = 0; capacity < file.size(); ++capacity) {
        test::FailingOutputStream out(capacity);
        EXPECT_FALSE(database.write(out)) << capacity;
    }
    test::FailingOutputStream roomy(file.size());
    EXPECT_TRUE(database.write(roomy));
}

TEST(PalmDatabaseTest, RecordListOperations) {
    PalmDatabase database("x", kText, kRead);
    EXPECT_EQ(database.putByte('a'), -1);  // no current record yet
    PalmRecord* first = database.newRecord(0, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(database.putByte('a'), 'a');
    EXPECT_EQ(database.putByte(0x162), 0x162);  // the record keeps the low eight bits
    EXPECT_EQ(first->bytes(), (Bytes{'a', 0x62}));
    database.newRecord(0, 2);
    // Only records 0 and 1 exist, so index 2 is refused.
    EXPECT_FALSE(database.deleteRecord(2));
    EXPECT_TRUE(database.deleteRecord(1));  // the current one
    // Deleting the current record leaves none current, so putByte fails again although record 0
    // remains.
    EXPECT_EQ(database.putByte('b'), -1);
    EXPECT_EQ(database.recordCount(), 1u);
    database.clear();
    EXPECT_EQ(database.recordCount(), 0u);
}

TEST(PalmRecordTest, ReadStopsAtTheCountOrTheEnd) {
    Bytes data = bytesOf("abcdef");
    struct Case {
        const char* name;
        unsigned count;
        bool ok;
        std::string bytes;
    };
    // Asking for more bytes than remain reports false but keeps the six bytes read, while
    // kReadToEnd takes whatever remains and succeeds.
    const Case cases[] = {
        {"zero", 0, true, ""},
        {"part", 4, true, "abcd"},
        {"all", 6, true, "abcdef"},
        {"more than there is", 7, false, "abcdef"},
        {"everything to the end", PalmRecord::kReadToEnd, true, "abcdef"},
    };
    for (const Case& c : cases) {
        MemoryInputStream stream(data.data(), data.size());
        PalmRecord record(0, 0);
        EXPECT_EQ(record.read(stream, c.count), c.ok) << c.name;
        EXPECT_EQ(std::string(record.bytes().begin(), record.bytes().end()), c.bytes) << c.name;
    }
}

}  // namespace
}  // namespace rtfqdoc
