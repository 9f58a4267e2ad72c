#include "doc/ParagraphList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rtfqdoc {
namespace {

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
    EXPECT_EQ(runLengths(body), (std::vector<std::size_t>{65535, 4465}));
    for (const auto& run : body.runs()) EXPECT_EQ(run.format[3], richdoc::BoldFlag);
    EXPECT_EQ(body.text().size(), 70000u);
}

TEST(ParagraphList, RunOfExactlyTheLimitStaysOneRun) {
    ParagraphList body;
    std::string text(ParagraphList::kMaxRunLength, 'a');
    body.append(text.data(), text.size());
    EXPECT_EQ(runLengths(body), (std::vector<std::size_t>{65535}));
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
    EXPECT_EQ(body.runsEnd(0), 2u);
    EXPECT_EQ(body.runsEnd(2), 4u);
    EXPECT_EQ(body.paragraphs()[2].format[5], richdoc::kPageBreakBeforeBit);
    EXPECT_EQ(runLengths(body), (std::vector<std::size_t>{1, 2, 0, 1}));
}

}  // namespace
}  // namespace rtfqdoc
