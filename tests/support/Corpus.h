#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The shared real-world RTF corpus, used in place from the folder the build
// names (the RTFQDOC_CORPUS cache variable), and its MANIFEST.tsv: after a
// line of column names, one tab-separated line per file with its path under
// the corpus, its size, what a converter must do with it ("ok", "not-rtf" or
// the way its markup is broken), where it came from and the RTF features it
// uses, comma-separated.
namespace rtfqdoc::test {

struct CorpusEntry {
    std::string path;  // under the corpus folder
    std::uint64_t bytes = 0;
    std::string expect;
    std::string origin;
    std::string features;

    bool hasFeature(std::string_view feature) const {
        std::string_view rest = features;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            if (rest.substr(0, comma) == feature) return true;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        return false;
    }
};

inline std::string corpusFolder() { return RTFQDOC_CORPUS; }

inline std::string corpusFile(const std::string& path) { return corpusFolder() + "/" + path; }

inline bool corpusPresent() { return std::filesystem::is_regular_file(corpusFile("MANIFEST.tsv")); }

inline std::string corpusMissing() {
    return "corpus not found at " + corpusFolder() + ": set RTFQDOC_CORPUS to the folder holding MANIFEST.tsv";
}

// Empty when the corpus is missing.
inline std::vector<CorpusEntry> readCorpusManifest() {
    std::vector<CorpusEntry> entries;
    std::ifstream manifest(corpusFile("MANIFEST.tsv"));
    std::string line;
    std::getline(manifest, line);  // column names
    while (std::getline(manifest, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        CorpusEntry entry;
        std::string bytes;
        std::getline(fields, entry.path, '\t');
        std::getline(fields, bytes, '\t');
        std::getline(fields, entry.expect, '\t');
        std::getline(fields, entry.origin, '\t');
        std::getline(fields, entry.features, '\t');
        entry.bytes = std::strtoull(bytes.c_str(), nullptr, 10);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace rtfqdoc::test

// Ends the running test as skipped when the corpus is missing.
#define RTFQDOC_SKIP_WITHOUT_CORPUS() \
    if (!::rtfqdoc::test::corpusPresent()) GTEST_SKIP() << ::rtfqdoc::test::corpusMissing()
