#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "richdoc/ParagraphList.h"

namespace rtfqdoc::test {

template <typename Bytes>
std::string hex(const Bytes& bytes) {
    std::string text;
    char buffer[4];
    for (auto byte : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(byte));
        text += buffer;
    }
    return text;
}

// One line per paragraph: its 12 format bytes, then each run as its 4
// format bytes and its text.
inline std::string describe(const ParagraphList& body) {
    std::string out;
    const std::string text = body.text();
    bool first = true;
    body.forEach(
        [&](const richdoc::ParagraphFormat& format) {
            if (!first) out += "\n";
            first = false;
            out += hex(format) + ":";
            return true;
        },
        [&](const richdoc::RunFormat& format, std::size_t offset, std::size_t length) {
            out += " " + hex(format) + "'" + text.substr(offset, length) + "'";
            return true;
        });
    return out + "\n";
}

inline std::vector<std::size_t> runLengths(const ParagraphList& body) {
    std::vector<std::size_t> lengths;
    body.forEach([](const richdoc::ParagraphFormat&) { return true; },
                 [&](const richdoc::RunFormat&, std::size_t, std::size_t length) {
                     lengths.push_back(length);
                     return true;
                 });
    return lengths;
}

inline std::vector<richdoc::RunFormat> runFormats(const ParagraphList& body) {
    std::vector<richdoc::RunFormat> formats;
    body.forEach([](const richdoc::ParagraphFormat&) { return true; },
                 [&](const richdoc::RunFormat& format, std::size_t, std::size_t) {
                     formats.push_back(format);
                     return true;
                 });
    return formats;
}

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
