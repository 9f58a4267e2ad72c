#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "doc/RichDocFormat.h"
#include "support/FormatWords.h"

namespace rtfqdoc::test {

// One line per item of a rich document's item stream, for reading a byte
// mismatch: "mark", "header P R T L", "fonts 'A' 'B'", "colors 1=RRGGBB ..."
// (entries that differ from the default table), "paragraph <format in
// words>", "run <format in words> 'text'" (support/FormatWords.h has the
// words), "attachment K <length>". A stream that breaks
// off or holds an unknown code ends with a line saying where.
//
// When totals is given it receives what the stream holds, to hold against
// its header item.
struct ItemTotals {
    std::uint32_t header[4] = {};
    std::uint32_t paragraphs = 0;
    std::uint32_t runs = 0;
    std::uint32_t textBytes = 0;
    std::uint32_t fontNamesLength = 0;
    bool colorTable = false;
    bool valid = false;  // the stream ends at an item boundary
};

inline std::string dumpItemStream(const std::vector<std::uint8_t>& bytes, ItemTotals* totals = nullptr) {
    ItemTotals ignored;
    ItemTotals& sum = totals ? *totals : ignored;
    sum = ItemTotals{};
    std::string out;
    std::size_t at = 0;
    auto hex = [&](std::size_t from, std::size_t count) {
        std::string text;
        char buffer[4];
        for (std::size_t i = 0; i < count; ++i) {
            std::snprintf(buffer, sizeof buffer, "%02X", bytes[from + i]);
            text += buffer;
        }
        return text;
    };
    auto quoted = [&](std::size_t from, std::size_t count) {
        std::string text = "'";
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t c = bytes[from + i];
            if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\') {
                text += static_cast<char>(c);
            } else {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
                text += buffer;
            }
        }
        return text + "'";
    };
    auto number = [&](std::size_t from, int width) {
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i) value = (value << 8) | bytes[from + i];
        return value;
    };
    auto need = [&](std::size_t count) { return at + count <= bytes.size(); };
    while (at < bytes.size()) {
        std::uint8_t code = bytes[at];
        std::size_t start = at++;
        bool ok = true;
        switch (code) {
            case richdoc::MarkItem: out += "mark\n"; break;
            case richdoc::HeaderItem:
                if (!(ok = need(16))) break;
                for (int i = 0; i < 4; ++i) sum.header[i] = number(at + 4 * i, 4);
                out += "header " + std::to_string(number(at, 4)) + " " + std::to_string(number(at + 4, 4)) + " " +
                       std::to_string(number(at + 8, 4)) + " " + std::to_string(number(at + 12, 4)) + "\n";
                at += 16;
                break;
            case richdoc::FontNamesItem: {
                if (!(ok = need(2))) break;
                std::size_t length = number(at, 2);
                at += 2;
                if (!(ok = need(length))) break;
                sum.fontNamesLength += static_cast<std::uint32_t>(length);
                out += "fonts";
                std::size_t name = at;
                for (std::size_t i = at; i < at + length; ++i)
                    if (bytes[i] == 0) {
                        out += " " + quoted(name, i - name);
                        name = i + 1;
                    }
                out += "\n";
                at += length;
                break;
            }
            case richdoc::ColorTableItem: {
                if (!(ok = need(1 + richdoc::kColorTableSize))) break;
                ++at;
                sum.colorTable = true;
                out += "colors";
                for (int entry = 0; entry < 32; ++entry)
                    for (int i = 0; i < 4; ++i)
                        if (bytes[at + 4 * entry + i] != richdoc::kDefaultColorTable[4 * entry + i]) {
                            out += " " + std::to_string(entry) + "=" + hex(at + 4 * entry, 4);
                            break;
                        }
                out += "\n";
                at += richdoc::kColorTableSize;
                break;
            }
            case richdoc::ParagraphItem:
                if (!(ok = need(12))) break;
                ++sum.paragraphs;
                richdoc::ParagraphFormat format;
                std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), format.size(), format.begin());
                out += "paragraph " + describeParagraph(format) + "\n";
                at += 12;
                break;
            case richdoc::RunItem: {
                if (!(ok = need(6))) break;
                std::size_t length = number(at, 2);
                if (!(ok = need(6 + length))) break;
                ++sum.runs;
                sum.textBytes += static_cast<std::uint32_t>(length);
                richdoc::RunFormat format;
                std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 2), format.size(), format.begin());
                out += "run " + describeRun(format) + " " + quoted(at + 6, length) + "\n";
                at += 6 + length;
                break;
            }
            case richdoc::AttachmentItem: {
                if (!(ok = need(5))) break;
                std::size_t length = number(at + 1, 4);
                if (!(ok = need(5 + length))) break;
                out += "attachment " + std::to_string(bytes[at]) + " " + std::to_string(length) + "\n";
                at += 5 + length;
                break;
            }
            default:
                out += "unknown code " + hex(start, 1) + " at " + std::to_string(start) + "\n";
                return out;
        }
        if (!ok) {
            out += "item " + hex(start, 1) + " cut short at " + std::to_string(start) + "\n";
            return out;
        }
    }
    sum.valid = true;
    return out;
}

// Item bytes written for reading: hex digit pairs, with spaces anywhere
// between them and 'quoted text' standing for its own bytes.
inline std::vector<std::uint8_t> itemBytes(const std::string& notation) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < notation.size(); ++i) {
        if (notation[i] == ' ') continue;
        if (notation[i] == '\'') {
            for (++i; i < notation.size() && notation[i] != '\''; ++i) bytes.push_back(static_cast<std::uint8_t>(notation[i]));
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(notation.substr(i, 2), nullptr, 16)));
        ++i;
    }
    return bytes;
}

// The 128 colour table bytes in hex: the default table with the given
// entries replaced by 8 hex digits each (palette index, red, green, blue).
inline std::string colorTableHex(std::initializer_list<std::pair<int, const char*>> entries = {}) {
    std::string table;
    char buffer[3];
    for (std::uint8_t byte : richdoc::kDefaultColorTable) {
        std::snprintf(buffer, sizeof buffer, "%02X", byte);
        table += buffer;
    }
    for (const auto& [entry, bytes] : entries) table.replace(8 * entry, 8, bytes);
    return table;
}

// Compares an item stream with the expected item bytes and, when they
// differ, shows both as item dumps.
inline void expectItems(const std::vector<std::uint8_t>& actual, const std::string& expected) {
    std::vector<std::uint8_t> wanted = itemBytes(expected);
    if (actual != wanted)
        ADD_FAILURE() << "item streams differ\nactual:\n" << dumpItemStream(actual) << "expected:\n"
                      << dumpItemStream(wanted);
}

}  // namespace rtfqdoc::test
