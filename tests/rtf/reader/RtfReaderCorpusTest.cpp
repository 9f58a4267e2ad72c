#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "io/MemoryStreams.h"
#include "rtf/reader/RtfReader.h"
#include "support/Corpus.h"

namespace rtfqdoc {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Files marked ok that the reader rejects on purpose, with the code it gives.
struct KnownRejection {
    const char* path;
    int code;
    const char* reason;
};

const KnownRejection kKnownRejections[] = {
    {"rtf/thirdparty/erdomke_RtfPipe/Issue49.rtf", 12,
     "the font table's group is left open over the whole body: the body's words read as one font entry "
     "whose name runs to the end of the input without a \";\""},
};

// Files marked ok whose markup is broken so that markup-like bytes are text by
// RTF's own rules; they must read, but their text is not checked for leaks.
struct BrokenMarkup {
    const char* path;
    const char* reason;
};

const BrokenMarkup kBrokenMarkup[] = {
    {"rtf/thirdparty/erdomke_RtfPipe/Issue50-2.rtf",
     "every \\* is written without its backslash ({*\\themedata ...}), so the hexadecimal data of "
     "those groups is text"},
};

// How many backslashes and braces the document may legitimately put into its
// text: one per escape that yields one (\\, \{, \}, \'5c, \'7b, \'7d).
struct EscapedMarkup {
    int backslashes = 0;
    int openBraces = 0;
    int closeBraces = 0;
};

EscapedMarkup countEscapedMarkup(const std::string& rtf) {
    EscapedMarkup count;
    for (std::size_t i = 0; i + 1 < rtf.size(); ++i) {
        if (rtf[i] != '\\') continue;
        const char next = rtf[i + 1];
        char code = next;
        if (next == '\'' && i + 3 < rtf.size()) {
            const std::string hex = {static_cast<char>(std::tolower(rtf[i + 2])),
                                     static_cast<char>(std::tolower(rtf[i + 3]))};
            code = hex == "5c" ? '\\' : hex == "7b" ? '{' : hex == "7d" ? '}' : '\0';
        }
        if (code == '\\') ++count.backslashes;
        if (code == '{') ++count.openBraces;
        if (code == '}') ++count.closeBraces;
        ++i;
    }
    return count;
}

// The names of the file's font table, read from its bytes independently of
// the reader: each ";"-terminated segment of the table with its control
// words and groups taken out.
std::vector<std::string> fontTableNames(const std::string& rtf) {
    std::vector<std::string> names;
    const std::size_t start = rtf.find("\\fonttbl");
    if (start == std::string::npos) return names;
    int depth = 1;
    std::string segment;
    for (std::size_t i = start + 8; i < rtf.size() && depth > 0; ++i) {
        const char c = rtf[i];
        if (c == '{' || c == '}') {
            depth += c == '{' ? 1 : -1;
            segment.clear();
        } else if (c == '\\') {
            ++i;
            while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i]))) ++i;
            while (i < rtf.size() && (std::isdigit(static_cast<unsigned char>(rtf[i])) || rtf[i] == '-')) ++i;
            if (i < rtf.size() && rtf[i] != ' ') --i;
        } else if (c == ';') {
            const std::size_t first = segment.find_first_not_of(" \r\n");
            const std::size_t last = segment.find_last_not_of(" \r\n");
            if (first != std::string::npos && last - first + 1 >= 4) names.push_back(segment.substr(first, last - first + 1));
            segment.clear();
        } else {
            segment += c;
        }
    }
    return names;
}

// Gathers what reaches Text and looks for markup in it.
class CorpusReader : public RtfReader {
public:
    using RtfReader::RtfReader;

    bool Text(const char* text, std::int32_t length) override {
        const std::string run(text, static_cast<std::size_t>(length));
        all += run;
        // Picture data or a leaked \panose would arrive as long hex runs.
        std::size_t hexRun = 0;
        for (char c : run) {
            hexRun = std::isxdigit(static_cast<unsigned char>(c)) ? hexRun + 1 : 0;
            longestHexRun = std::max(longestHexRun, hexRun);
        }
        // A leaked colour table arrives as runs of ";" between its words.
        semicolonRuns = run.find_first_not_of(';') == std::string::npos ? semicolonRuns + 1 : 0;
        mostSemicolonRuns = std::max(mostSemicolonRuns, semicolonRuns);
        return true;
    }

    std::string all;
    std::size_t longestHexRun = 0;
    int semicolonRuns = 0;
    int mostSemicolonRuns = 0;
};

TEST(RtfReaderCorpus, ReadsEveryFileAsItsManifestSays) {
    RTFQDOC_SKIP_WITHOUT_CORPUS();
    const std::vector<test::CorpusEntry> manifest = test::readCorpusManifest();
    ASSERT_EQ(manifest.size(), 333u);
    std::map<std::string, const KnownRejection*> known;
    for (const KnownRejection& rejection : kKnownRejections) known[rejection.path] = &rejection;

    int okRead = 0;
    for (const test::CorpusEntry& entry : manifest) {
        SCOPED_TRACE(entry.path);
        const std::string rtf = readFile(test::corpusFile(entry.path));
        MemoryInputStream input(rtf);
        PushbackReader source(input);
        CorpusReader reader(&source);
        const bool result = reader.Read();
        const int code = result ? 0 : reader.errorCode();

        if (entry.expect == "not-rtf") continue;  // only must not crash
        if (entry.expect == "unbalanced-close") {
            EXPECT_EQ(code, 1);
            continue;
        }
        if (entry.expect == "unclosed") {
            EXPECT_EQ(code, 3);
            continue;
        }
        ASSERT_EQ(entry.expect, "ok");
        if (const auto found = known.find(entry.path); found != known.end()) {
            EXPECT_EQ(code, found->second->code) << found->second->reason;
            continue;
        }
        EXPECT_TRUE(result) << "error code " << reader.errorCode();
        EXPECT_EQ(reader.errorCode(), 0);
        okRead += result;
        if (std::any_of(std::begin(kBrokenMarkup), std::end(kBrokenMarkup),
                        [&](const BrokenMarkup& broken) { return entry.path == broken.path; }))
            continue;

        const EscapedMarkup allowed = countEscapedMarkup(rtf);
        EXPECT_LE(std::count(reader.all.begin(), reader.all.end(), '\\'), allowed.backslashes);
        EXPECT_LE(std::count(reader.all.begin(), reader.all.end(), '{'), allowed.openBraces);
        EXPECT_LE(std::count(reader.all.begin(), reader.all.end(), '}'), allowed.closeBraces);
        EXPECT_LT(reader.longestHexRun, 128u);
        EXPECT_LT(reader.mostSemicolonRuns, 3);
        for (const std::string& name : fontTableNames(rtf))
            EXPECT_EQ(reader.all.find(name + ";"), std::string::npos) << "font name " << name;
    }
    RecordProperty("okFilesRead", okRead);
}

}  // namespace
}  // namespace rtfqdoc
