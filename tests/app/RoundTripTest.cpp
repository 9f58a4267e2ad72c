#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/Drivers.h"
#include "app/ExitStatus.h"
#include "doc/RichDocFormat.h"
#include "support/PrintExitStatus.h"
#include "io/FileInputStream.h"
#include "io/PushbackReader.h"
#include "rtf/reader/RtfReader.h"
#include "support/Corpus.h"
#include "support/RichDocContent.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::RichDocContent;
using test::readRichDocContent;

// Corpus files whose round trip goes wrong for a cause outside the decoder.
// Each keeps going wrong the way it says, so that mending the cause shows up
// here and the entry can go.
enum class Divergence {
    ConvertRefused,   // the first conversion fails with code 5
    DocumentDiffers,  // the second document differs from the first
};

struct KnownDivergence {
    const char* path;
    Divergence what;
    const char* cause;
};

const KnownDivergence kKnownDivergences[] = {
    {"rtf/thirdparty/erdomke_RtfPipe/Issue49.rtf", Divergence::ConvertRefused,
     "the RTF reader rejects it on purpose (its font table is left open over the body)"},
};

const KnownDivergence* knownDivergence(const std::string& path) {
    for (const KnownDivergence& known : kKnownDivergences) {
        if (path == known.path) return &known;
    }
    return nullptr;
}

// The corpus files that must convert, by their path under the corpus folder;
// without the corpus one empty path stands for them, so that the suite skips
// rather than failing as never instantiated.
std::vector<std::string> convertibleCorpusFiles() {
    std::vector<std::string> files;
    for (const test::CorpusEntry& entry : test::readCorpusManifest())
        if (entry.expect == "ok") files.push_back(entry.path);
    if (files.empty()) files.emplace_back();
    return files;
}

// The text the project's RTF reader finds, with a line feed for each
// paragraph mark.
class TextCollector : public RtfReader {
public:
    using RtfReader::RtfReader;
    bool Text(const char* text, std::int32_t length) override {
        collected.append(text, static_cast<std::size_t>(length));
        return true;
    }
    bool Paragraph() override {
        collected += '\n';
        return true;
    }
    std::string collected;
};

// The RTF ends with the closing text " }", whose space reads as one more
// character at the end of the last paragraph.
bool endsWithClosingSpace(const std::string& read, const std::string& written) {
    return read.size() == written.size() + 1 && read.back() == ' ' && read.compare(0, written.size(), written) == 0;
}

void dropClosingSpace(RichDocContent& content) {
    if (content.paragraphs.empty()) return;
    auto& runs = content.paragraphs.back().runs;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->marker() || run->text.empty()) continue;
        run->text.pop_back();
        return;
    }
}

// A line spacing of value 0 is written as \sl0, which RTF reads as automatic
// whatever the mode.
RichDocContent withAutomaticZeroSpacing(RichDocContent content) {
    for (auto& paragraph : content.paragraphs) {
        std::uint8_t& spacing = paragraph.format[7];
        if ((spacing & richdoc::kLineSpacingValueMask) == 0) spacing = 0;
    }
    return content;
}

// What the second document should hold, seen from the first: an outline
// level stored as n is written as RTF level n - 1 and stored as such.
RichDocContent asWrittenToRtf(RichDocContent content) {
    for (auto& paragraph : content.paragraphs) {
        std::uint8_t& level = paragraph.format[8];
        level = level > 0 ? static_cast<std::uint8_t>(level - 1) : 0;
    }
    return withAutomaticZeroSpacing(std::move(content));
}

// The outline as one text, so that a mismatch shows as a line diff.
std::string outlineText(const RichDocContent& content) {
    std::string text;
    for (const std::string& line : content.outline()) text += line + "\n";
    return text;
}

class RoundTripTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTripTest, DecodedRtfReadsBackToTheSameTextAndConvertsToTheSameDocument) {
    RTFQDOC_SKIP_WITHOUT_CORPUS();
    const KnownDivergence* known = knownDivergence(GetParam());
    test::TempFolder folder;
    const std::string input = test::corpusFile(GetParam());
    const std::string first = folder.file("first.pdb");
    const std::string rtf = folder.file("first.rtf");
    const std::string second = folder.file("second.pdb");

    const ExitStatus converted = convert(input.c_str(), first.c_str(), "Round trip", true, false, false);
    if (known && known->what == Divergence::ConvertRefused) {
        EXPECT_EQ(converted, ExitStatus::RtfFailed) << known->cause;
        return;
    }
    ASSERT_EQ(converted, ExitStatus::Success);
    ASSERT_EQ(decode(first.c_str(), rtf.c_str()), ExitStatus::Success);
    RichDocContent original = readRichDocContent(first);
    ASSERT_TRUE(original.read);

    FileInputStream rtfInput;
    ASSERT_TRUE(rtfInput.open(rtf.c_str()));
    PushbackReader source(rtfInput);
    TextCollector reader(&source);
    EXPECT_TRUE(reader.Read()) << "RTF reader error " << reader.errorCode();
    EXPECT_EQ(reader.errorCode(), 0);
    const std::string text = original.text();
    if (!endsWithClosingSpace(reader.collected, text)) {
        EXPECT_EQ(reader.collected, text);
    }

    ASSERT_EQ(convert(rtf.c_str(), second.c_str(), "Round trip", true, false, false), ExitStatus::Success);
    RichDocContent again = readRichDocContent(second);
    ASSERT_TRUE(again.read);
    if (endsWithClosingSpace(again.text(), text)) dropClosingSpace(again);
    if (known) {
        EXPECT_NE(outlineText(withAutomaticZeroSpacing(again)), outlineText(asWrittenToRtf(original)))
            << "no longer differs; drop it from kKnownDivergences: " << known->cause;
    } else {
        EXPECT_EQ(outlineText(withAutomaticZeroSpacing(again)), outlineText(asWrittenToRtf(original)));
    }
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (char c : info.param.substr(info.param.rfind('/') + 1)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, RoundTripTest, ::testing::ValuesIn(convertibleCorpusFiles()), testName);

}  // namespace
}  // namespace rtfqdoc
