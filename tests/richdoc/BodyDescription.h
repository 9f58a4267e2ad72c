/*
 * Turns a ParagraphList into strings and vectors for tests to compare. Each is built from one
 * forEach walk, which calls one callback per paragraph format and another per run, passing the
 * run's offset and length into the body's text.
 */
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "richdoc/ParagraphList.h"
#include "support/FormatWords.h"

namespace rtfqdoc::test {

// Two upper-case hex digits per element with no separator, so the bytes 0x00 0x18 give "0018".
template <typename Bytes>
std::string hex(const Bytes& bytes) {
    std::string text;
    // Room for two digits and the terminating null.
    char buffer[4];
    for (auto byte : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(byte));
        text += buffer;
    }
    return text;
}

// One line per paragraph: its format in words, then each run's format in
// words and its text, as in "centred | bold size=12pt 'a' | size=12pt ''"
// (support/FormatWords.h has the words).
inline std::string describe(const ParagraphList& body) {
    std::string out;
    // Fetched once, because each run arrives only as an offset and length into the whole text.
    const std::string text = body.text();
    bool first = true;
    body.forEach(
        [&](const richdoc::ParagraphFormat& format) {
            // A newline goes before each paragraph except the first; the newline after the last
            // line is added on return.
            if (!first) out += "\n";
            first = false;
            out += describeParagraph(format);
            return true;
        },
        [&](const richdoc::RunFormat& format, std::size_t offset, std::size_t length) {
            out += " | " + describeRun(format) + " '" + text.substr(offset, length) + "'";
            return true;
        });
    return out + "\n";
}

// The same with every format as its bytes in hex, "000000000000000000000000:
// 00180000'a'", for the store itself, which keeps any bytes it is given.
inline std::string describeBytes(const ParagraphList& body) {
    std::string out;
    const std::string text = body.text();
    body.forEach(
        [&](const richdoc::ParagraphFormat& format) {
            // out is empty only before the first paragraph, so the newline separates paragraphs
            // just as it does in describe.
            out += (out.empty() ? "" : "\n") + hex(format) + ":";
            return true;
        },
        [&](const richdoc::RunFormat& format, std::size_t offset, std::size_t length) {
            out += " " + hex(format) + "'" + text.substr(offset, length) + "'";
            return true;
        });
    return out + "\n";
}

// Only the runs are collected, in order; the paragraph callback accepts each format and records
// nothing.
inline std::vector<std::size_t> runLengths(const ParagraphList& body) {
    std::vector<std::size_t> lengths;
    body.forEach([](const richdoc::ParagraphFormat&) { return true; },
                 [&](const richdoc::RunFormat&, std::size_t, std::size_t length) {
                     lengths.push_back(length);
                     return true;
                 });
    return lengths;
}

// Each run's format in order, with its text position ignored.
inline std::vector<richdoc::RunFormat> runFormats(const ParagraphList& body) {
    std::vector<richdoc::RunFormat> formats;
    body.forEach([](const richdoc::ParagraphFormat&) { return true; },
                 [&](const richdoc::RunFormat& format, std::size_t, std::size_t) {
                     formats.push_back(format);
                     return true;
                 });
    return formats;
}

// Each paragraph's format in order; the run callback ignores every run.
inline std::vector<richdoc::ParagraphFormat> paragraphFormats(const ParagraphList& body) {
    std::vector<richdoc::ParagraphFormat> formats;
    body.forEach(
        [&](const richdoc::ParagraphFormat& format) {
            formats.push_back(format);
            return true;
        },
        [](const richdoc::RunFormat&, std::size_t, std::size_t) { return true; });
    return formats;
}

}  // namespace rtfqdoc::test
