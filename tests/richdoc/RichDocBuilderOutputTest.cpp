#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "richdoc/RichDocBuilder.h"
#include "support/ItemStreamDump.h"

namespace rtfqdoc {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::expectItems;

// Records bytes per category segment the way the database stream cuts
// records: a switch to another category starts a new segment unless the
// current one is still empty. Fails every byte once failAfter bytes have
// been accepted, or every byte in failCategory.
class CategoryStream : public OutputStream {
public:
    struct Segment {
        std::uint8_t category;
        Bytes bytes;
    };

    int putByte(int byte) override {
        if (written_ >= failAfter || category_ == failCategory) return -1;
        ++written_;
        segments.back().bytes.push_back(static_cast<std::uint8_t>(byte));
        return byte & 0xFF;
    }
    int flush() override { return 0; }
    bool setCategory(std::uint8_t category) override {
        if (category > 15) return false;
        if (category == category_) return true;
        if (!segments.back().bytes.empty()) segments.push_back(Segment{0, {}});
        segments.back().category = category;
        category_ = category;
        return true;
    }

    // Every body byte in order.
    Bytes body() const {
        Bytes bytes;
        for (const Segment& segment : segments)
            if (segment.category == 0) bytes.insert(bytes.end(), segment.bytes.begin(), segment.bytes.end());
        return bytes;
    }

    std::vector<Segment> segments{Segment{0, {}}};
    std::size_t failAfter = SIZE_MAX;
    int failCategory = -1;

private:
    std::size_t written_ = 0;
};

const std::string kEmptyHeader = "02 04 00000001 00000001 00000000 00000000";
const std::string kPlainParagraph = "05 000000000000000000000000";

TEST(RichDocBuilderOutput, EmptyDocumentIsHeaderAndOneParagraph) {
    CategoryStream stream;
    RichDocBuilder builder(&stream);
    ASSERT_TRUE(builder.EndDocument());
    ASSERT_EQ(stream.segments.size(), 1u);
    expectItems(stream.body(), kEmptyHeader + kPlainParagraph);
}

TEST(RichDocBuilderOutput, CountsEveryRunButWritesOnlyTextAndMarkers) {
    CategoryStream stream;
    RichDocBuilder builder(&stream);
    builder.WriteString("ab");
    builder.SetBold(true);      // empty ordinary run: counted, not written
    builder.EndParagraph();
    builder.AddBookmark("bm");
    builder.AddPicture("", "{p}", 3);
    builder.EndParagraph();     // the last paragraph's empty run counts too
    ASSERT_TRUE(builder.EndDocument());
    expectItems(stream.body(),
                "02 04 00000003 00000006 00000004 00000000" + kPlainParagraph + "01 0002 00180000 'ab'" +
                    kPlainParagraph + "01 0002 00180081 'bm' 01 0000 00000080" + kPlainParagraph);
}

TEST(RichDocBuilderOutput, WritesUsedFontsByFirstUseAndUsedColours) {
    CategoryStream stream;
    RichDocBuilder builder(&stream);
    builder.BeginFontTable();
    builder.AddFont("X");
    builder.AddFont("Yy");
    builder.AddFont("unused");
    builder.EndFontTable();
    builder.BeginColorTable();
    builder.AddColor(0x11, 0x22, 0x33);
    builder.AddColor(0x44, 0x55, 0x66);
    builder.EndColorTable();
    builder.SetFont(1);
    builder.SetColor(2);
    builder.WriteString("y");
    builder.SetFont(0);
    builder.SetColor(1);
    builder.WriteString("x");
    ASSERT_TRUE(builder.EndDocument());
    std::string table = test::colorTableHex({{1, "D9445566"}, {2, "DA112233"}});
    expectItems(stream.body(), "02 04 00000001 00000002 00000002 00000085"  // 2 + 3 name bytes + 128
                               "03 0005 'Yy' 00 'X' 00"
                               "40 80" + table + kPlainParagraph + "01 0001 00180100 'y' 01 0001 01180200 'x'");
}

TEST(RichDocBuilderOutput, StyleSheetListsEveryFontInTableOrder) {
    CategoryStream stream;
    RichDocBuilder builder(&stream);
    builder.BeginFontTable();
    builder.AddFont("A");
    builder.AddFont("B");
    builder.EndFontTable();
    builder.SetFont(1);
    builder.SetStyleSheet("");  // numbers fonts even when empty; writes no attachment
    ASSERT_TRUE(builder.EndDocument());
    ASSERT_EQ(stream.segments.size(), 1u);
    expectItems(stream.body(), "02 04 00000001 00000001 00000000 00000004 03 0004 'A' 00 'B' 00" + kPlainParagraph);
}

TEST(RichDocBuilderOutput, FontsOfAReplacedTableStayUnderTheirNumbers) {
    // Two documents in one input: the second font table must not take the
    // names of the fonts the first document's runs name.
    struct Case {
        const char* name;
        bool styleSheet;
        const char* items;
    } cases[] = {
        {"new fonts are numbered after them by first use", false,
         "02 04 00000001 00000003 00000003 00000006 03 0006 'Y' 00 'X' 00 'W' 00"},
        {"a style sheet numbers the new table after them", true,
         "02 04 00000001 00000003 00000003 00000008 03 0008 'Y' 00 'X' 00 'Z' 00 'W' 00"},
    };
    for (const Case& c : cases) {
        CategoryStream stream;
        RichDocBuilder builder(&stream);
        builder.BeginFontTable();
        builder.AddFont("X");
        builder.AddFont("Y");
        builder.EndFontTable();
        builder.SetFont(1);
        builder.WriteString("y");
        builder.SetFont(0);
        builder.WriteString("x");
        builder.BeginFontTable();
        builder.AddFont("Z");
        builder.AddFont("W");
        builder.EndFontTable();
        if (c.styleSheet) builder.SetStyleSheet("");
        builder.SetFont(1);
        builder.WriteString("w");
        ASSERT_TRUE(builder.EndDocument()) << c.name;
        SCOPED_TRACE(c.name);
        expectItems(stream.body(), std::string(c.items) + kPlainParagraph + "01 0001 00180000 'y' 01 0001 01180000 'x'" +
                                       (c.styleSheet ? "01 0001 03180000 'w'" : "01 0001 02180000 'w'"));
    }
}

TEST(RichDocBuilderOutput, HighlightAloneWritesTheDefaultColourTable) {
    CategoryStream stream;
    RichDocBuilder builder(&stream);
    builder.SetHighlight(0);
    ASSERT_TRUE(builder.EndDocument());
    expectItems(stream.body(), "02 04 00000001 00000001 00000000 00000080 40 80" + test::colorTableHex() + kPlainParagraph);
}

TEST(RichDocBuilderOutput, AttachmentsComeFirstEachInARecordOfItsOwn) {
    CategoryStream stream;
    RichDocBuilder builder(&stream);
    builder.SetStyleSheet("{ss}");
    builder.SetDocumentInfo("{info}");
    builder.AddPicture("id", "{p1}", 4);
    builder.AddPicture("", "{p2}", 4);
    builder.AddPicture("id", "{p1}", 4);
    ASSERT_TRUE(builder.EndDocument());
    ASSERT_EQ(stream.segments.size(), 5u);
    const char* expected[] = {"06 00 00000004 '{ss}'", "06 01 00000006 '{info}'", "06 02 00000004 '{p1}'",
                              "06 02 00000004 '{p2}'"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stream.segments[i].category, 1) << i;
        EXPECT_EQ(stream.segments[i].bytes, test::itemBytes(expected[i])) << i;
    }
    EXPECT_EQ(stream.segments[4].category, 0);
    expectItems(stream.body(), "02 04 00000001 00000004 00000000 00000000" + kPlainParagraph +
                                   "01 0000 00000080 01 0000 01000080 01 0000 00000080");
}

TEST(RichDocBuilderOutput, LongRunIsSplitAndCountedSo) {
    CategoryStream stream;
    RichDocBuilder builder(&stream);
    std::string text(70000, 'a');
    builder.WriteString(text.c_str());
    ASSERT_TRUE(builder.EndDocument());
    Bytes body = stream.body();
    Bytes expected = test::itemBytes("02 04 00000001 00000002 00011170 00000000" + kPlainParagraph + "01 FFFF 00180000");
    expected.insert(expected.end(), 65535, 'a');
    Bytes second = test::itemBytes("01 1171 00180000");
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), 70000 - 65535, 'a');
    EXPECT_TRUE(body == expected) << test::dumpItemStream(body).substr(0, 400);
}

// The font names item counts its bytes in 16 bits: the names that do not
// fit are left out, the last ones by number, and runs in those fonts take
// font 0. The document is still written.
TEST(RichDocBuilderOutput, FontNamesPastTheirLengthAreLeftOutAndTheirRunsTakeFontZero) {
    CategoryStream stream;
    RichDocBuilder builder(&stream);
    builder.BeginFontTable();
    builder.AddFont(std::string(40000, 'f').c_str());
    builder.AddFont(std::string(40000, 'g').c_str());
    builder.AddFont("h");
    builder.SetStyleSheet("");
    builder.SetFont(1);
    builder.WriteString("x");
    builder.SetFont(2);
    builder.WriteString("y");
    ASSERT_TRUE(builder.EndDocument());
    Bytes expected = test::itemBytes("02 04 00000001 00000002 00000002 00009C41 03 9C41");
    expected.insert(expected.end(), 40000, 'f');
    const Bytes rest = test::itemBytes("00" + kPlainParagraph + "01 0001 00180000 'x' 01 0001 00180000 'y'");
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_TRUE(stream.body() == expected) << test::dumpItemStream(stream.body()).substr(0, 400);

    // Control: names that just fit are all written, and the runs keep their
    // fonts.
    CategoryStream fits;
    RichDocBuilder fitting(&fits);
    fitting.BeginFontTable();
    fitting.AddFont(std::string(65532, 'f').c_str());
    fitting.AddFont("g");
    fitting.SetStyleSheet("");
    fitting.SetFont(1);
    fitting.WriteString("x");
    ASSERT_TRUE(fitting.EndDocument());
    const Bytes body = fits.body();
    ASSERT_GT(body.size(), 65535u);
    EXPECT_EQ(test::itemBytes("03 FFFF"), Bytes(body.begin() + 18, body.begin() + 21));
    EXPECT_EQ(test::itemBytes("'g' 00" + kPlainParagraph + "01 0001 01180000 'x'"),
              Bytes(body.begin() + 21 + 65533, body.end()));
}

// With a record limit the builder refuses the operation that takes the
// document past it, and everything after, and writes nothing: the input need
// not be read to its end to learn that it cannot be stored.
TEST(RichDocBuilderOutput, RefusesADocumentPastItsRecordsAsSoonAsItIsKnown) {
    const std::string line(1000, 'a');
    // Two records hold 8192 bytes: mark and header 18, paragraph 13, run
    // head 7, so 8154 bytes of text; three hold 4096 more.
    const struct {
        const char* name;
        std::uint32_t records;
        const char* info;  // an attachment takes records of its own
        int accepted;      // of ten lines
    } cases[] = {
        {"two records", 2, "", 8},
        {"control: three records", 3, "", 10},
        {"an attachment takes one of three", 3, "{\\info}", 8},
    };
    for (const auto& c : cases) {
        CategoryStream stream;
        RichDocBuilder builder(&stream);
        builder.limitRecords(RecordBudget{4096, c.records});
        builder.SetDocumentInfo(c.info);
        int accepted = 0;
        while (accepted < 10 && builder.WriteString(line.c_str())) ++accepted;
        EXPECT_EQ(accepted, c.accepted) << c.name;
        const bool fits = accepted == 10;
        EXPECT_EQ(builder.EndParagraph(), fits) << c.name;
        EXPECT_EQ(builder.tooLarge(), !fits) << c.name;
        EXPECT_EQ(builder.EndDocument(), fits) << c.name;
        if (!fits) {
            EXPECT_TRUE(stream.body().empty()) << c.name;
        }
    }
}

TEST(RichDocBuilderOutput, StreamFailureInTheBodyFailsButNotInAttachments) {
    for (std::size_t failAfter : {0, 10, 18, 19, 25, 31, 33, 41}) {
        CategoryStream stream;
        stream.failAfter = failAfter;
        RichDocBuilder builder(&stream);
        builder.WriteString("text");
        EXPECT_FALSE(builder.EndDocument()) << failAfter;
    }
    CategoryStream whole;  // control: the same document needs exactly 42 bytes
    whole.failAfter = 42;
    RichDocBuilder control(&whole);
    control.WriteString("text");
    EXPECT_TRUE(control.EndDocument());

    CategoryStream stream;
    stream.failCategory = 1;
    RichDocBuilder builder(&stream);
    builder.SetDocumentInfo("{info}");
    builder.WriteString("text");
    EXPECT_TRUE(builder.EndDocument());
    expectItems(stream.body(), "02 04 00000001 00000001 00000004 00000000" + kPlainParagraph + "01 0004 00180000 'text'");
}

}  // namespace
}  // namespace rtfqdoc
