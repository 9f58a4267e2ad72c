/*
 * Checks the database records RichDocBuilder produces through a DocOutputStream: attachment items
 * come first, each starting its own record, then the body follows, records are cut at 4096 bytes,
 * and compressing the text leaves each record's bytes as they were. buildFile runs the events,
 * ends the document, optionally compresses, and writes the whole database into memory for
 * inspectRichDocFile to take apart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "io/MemoryStreams.h"
#include "pdb/DocDatabase.h"
#include "pdb/DocOutputStream.h"
#include "richdoc/RichDocBuilder.h"
#include "support/RichDocFileCheck.h"

namespace rtfqdoc {
namespace {

// The builder writing into database records, written as a file the way the
// converter does it.
std::vector<std::uint8_t> buildFile(bool compress, const std::function<void(RichDocBuilder&)>& events) {
    // The 4096 given here is the record size that the first test expects the picture and the body
    // to be cut at.
    DocDatabase database("records", 4096);
    database.header()->version = richdoc::kVersionUncompressed;
    DocOutputStream stream(database);
    database.newRecord(0, 0);
    RichDocBuilder builder(&stream);
    events(builder);
    // The builder tests expect events alone to write nothing, so the items reach the stream here,
    // after every event and before compression.
    EXPECT_TRUE(builder.EndDocument());
    if (compress) {
        EXPECT_TRUE(database.compressText());
    }
    database.type = DocDatabase::kRichDocumentType;
    database.creator = DocDatabase::kRichDocumentCreator;
    VectorOutputStream file;
    EXPECT_TRUE(database.write(file));
    return file.bytes;
}

// The sizes are chosen so that the picture and the text each need more than one record.
void largeDocument(RichDocBuilder& builder) {
    builder.SetStyleSheet(std::string(100, 's').c_str());
    std::string picture(5000, 'p');
    builder.AddPicture("", picture.data(), static_cast<std::uint32_t>(picture.size()));
    builder.WriteString(std::string(10000, 't').c_str());
}

TEST(RichDocBuilderRecords, AttachmentsThenBodyInRecordsCutAt4096) {
    for (bool compress : {false, true}) {
        test::RichDocFileView view = test::inspectRichDocFile(buildFile(compress, largeDocument));
        EXPECT_EQ(view.problems, "") << compress;
        EXPECT_EQ(view.version, compress ? 6 : 5);
        // 6 + 100 bytes of style sheet item; 6 + 5000 of picture item; a body
        // of 18 (mark, header) + 13 (paragraph) + 7 (picture marker) + 7 +
        // 10000 (text run).
        EXPECT_EQ(view.sizeTable, (std::vector<std::uint16_t>{106, 4096, 910, 4096, 4096, 1853}));
        // The records in sizeTable are the style sheet item alone (106), then the picture item,
        // 5006 = 4096 + 910, then the body, 10045 = 4096 + 4096 + 1853. The three attachment
        // records carry category 1 and the body records carry 0.
        std::vector<std::uint8_t> categories;
        for (const auto& record : view.records) categories.push_back(record.category);
        EXPECT_EQ(categories, (std::vector<std::uint8_t>{1, 1, 1, 0, 0, 0}));
        // textLength sums every item: 106 + 5006 + 10045 = 15157.
        EXPECT_EQ(view.textLength, 106u + 5006 + 10045);
    }
}

TEST(RichDocBuilderRecords, CompressedAndUncompressedFilesHoldTheSameRecords) {
    test::RichDocFileView plain = test::inspectRichDocFile(buildFile(false, largeDocument));
    test::RichDocFileView packed = test::inspectRichDocFile(buildFile(true, largeDocument));
    ASSERT_EQ(plain.records.size(), packed.records.size());
    for (std::size_t i = 0; i < plain.records.size(); ++i) {
        EXPECT_EQ(plain.records[i].category, packed.records[i].category) << i;
        EXPECT_TRUE(plain.records[i].bytes == packed.records[i].bytes) << i;
    }
}

// With no attachment, the body alone fills record 0. It holds the same 18 + 13 bytes as before,
// plus a text run of 7 header bytes and the single character 'x'.
TEST(RichDocBuilderRecords, DocumentWithoutAttachmentsStartsTheBodyInRecordOne) {
    test::RichDocFileView view = test::inspectRichDocFile(buildFile(false, [](RichDocBuilder& b) {
        b.WriteString("x");
    }));
    EXPECT_EQ(view.problems, "");
    ASSERT_EQ(view.records.size(), 1u);
    EXPECT_EQ(view.records[0].category, 0);
    EXPECT_EQ(view.sizeTable, (std::vector<std::uint16_t>{18 + 13 + 8}));
}

}  // namespace
}  // namespace rtfqdoc
