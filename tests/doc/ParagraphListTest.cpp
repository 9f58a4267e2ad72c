/*
 * Tests ParagraphList, which collects formatted text into runs grouped by paragraph and keeps the
 * bytes in fixed chunks. A run never grows past kMaxRunLength, and a longer text goes on in new
 * runs with the same format. Each paragraph records the index of its first run. Stored text can be
 * read back in pieces or released from the front.
 */
#include "doc/ParagraphList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rtfqdoc {
namespace {

// Lists every run's length in order, so one comparison checks the whole run layout.
std::vector<std::size_t> runLengths(const ParagraphList& body) {
    std::vector<std::size_t> lengths;
    for (const auto& run : body.runs()) lengths.push_back(run.length);
    return lengths;
}

TEST(ParagraphList, TextLongerThanARunItemContinuesInRunsOfTheSameFormat) {
    ParagraphList body;
    body.startRun()[3] = richdoc::BoldFlag;
    std::string text(70000, 'a');
    // Delivered in pieces that straddle the limit, as a reader's chunks do.
    body.append(text.data(), 65000);
    body.append(text.data(), 5000);
    // 65000 + 5000 = 70000 bytes: the first run fills to 65535 and the remaining 70000 - 65535 =
    // 4465 go into a second run.
    EXPECT_EQ(runLengths(body), (std::vector<std::size_t>{65535, 4465}));
    for (const auto& run : body.runs()) EXPECT_EQ(run.format[3], richdoc::BoldFlag);
    EXPECT_EQ(body.text().size(), 70000u);
}

TEST(ParagraphList, RunOfExactlyTheLimitStaysOneRun) {
    ParagraphList body;
    std::string text(ParagraphList::kMaxRunLength, 'a');
    body.append(text.data(), text.size());
    EXPECT_EQ(runLengths(body), (std::vector<std::size_t>{65535}));
    // A run of exactly the limit is not split, and the appended text goes into a new run of length
    // 2.
    body.append("\tb", 2);
    EXPECT_EQ(runLengths(body), (std::vector<std::size_t>{65535, 2}));
}

TEST(ParagraphList, KeepsEveryByteIncludingZero) {
    ParagraphList body;
    body.append("a\0b\xff", 4);
    EXPECT_EQ(body.text(), std::string("a\0b\xff", 4));
    EXPECT_EQ(runLengths(body), (std::vector<std::size_t>{4}));
}

TEST(ParagraphList, ParagraphsIndexTheirRuns) {
    ParagraphList body;
    body.append("a\tb", 3);
    body.endParagraph(false);
    body.endParagraph(true);
    body.append("c", 1);
    ASSERT_EQ(body.paragraphs().size(), 3u);
    EXPECT_EQ(body.paragraphs()[1].firstRun, 2u);
    // The runs come out as {1, 2, 0, 1}: the tab begins a run of its own, and the empty paragraph
    // holds a zero-length run at index 2.
    EXPECT_EQ(body.runsEnd(0), 2u);
    EXPECT_EQ(body.runsEnd(2), 4u);
    // The break flag given to endParagraph(true) shows up in the format of the paragraph that
    // follows.
    EXPECT_EQ(body.paragraphs()[2].format[5], richdoc::kPageBreakBeforeBit);
    EXPECT_EQ(runLengths(body), (std::vector<std::size_t>{1, 2, 0, 1}));
}

// Text is stored in fixed chunks: pieces of every size across the chunk
// ends come back whole and in order, and released text cannot be read.
TEST(ParagraphList, TextAcrossChunkEndsReadsBackInPiecesAndReleasedTextIsGone) {
    constexpr std::size_t kChunk = ParagraphList::kTextChunk;
    ParagraphList body;
    std::string expected;
    // The sizes put piece ends just before, on and past chunk boundaries: 1 + (kChunk - 2) + 3
    // crosses the first boundary by 2.
    for (const std::size_t size : {std::size_t{1}, kChunk - 2, std::size_t{3}, kChunk, 2 * kChunk + 5, std::size_t{7}}) {
        std::string piece(size, '\0');
        // Each byte follows its position modulo 23, so a piece read from the wrong place does not
        // match.
        for (std::size_t i = 0; i < size; ++i) piece[i] = static_cast<char>('a' + (expected.size() + i) % 23);
        body.append(piece.data(), piece.size());
        expected += piece;
    }
    ASSERT_EQ(body.textLength(), expected.size());
    EXPECT_EQ(body.text(), expected);

    const auto read = [&body](std::size_t offset, std::size_t length, std::string& out) {
        out.clear();
        return body.forEachTextPiece(offset, length, [&out](const char* data, std::size_t size) {
            EXPECT_LE(size, ParagraphList::kTextChunk);
            out.append(data, size);
            return true;
        });
    };
    std::string out;
    for (const std::size_t offset : {std::size_t{0}, kChunk - 1, kChunk, 2 * kChunk + 1}) {
        ASSERT_TRUE(read(offset, 2 * kChunk, out)) << offset;
        EXPECT_EQ(out, expected.substr(offset, 2 * kChunk)) << offset;
    }
    // A read that runs past the end returns false, while a zero-length read at the end succeeds.
    EXPECT_FALSE(read(expected.size() - 3, 4, out));  // past the end
    EXPECT_TRUE(read(expected.size(), 0, out));

    // Only whole chunks below the offset are freed, so byte kChunk - 1 is gone and reads from
    // kChunk onward still work.
    body.releaseTextBefore(kChunk + 10);  // frees the first chunk only
    EXPECT_FALSE(read(kChunk - 1, 2, out));
    ASSERT_TRUE(read(kChunk, 20, out));
    EXPECT_EQ(out, expected.substr(kChunk, 20));
}

}  // namespace
}  // namespace rtfqdoc
