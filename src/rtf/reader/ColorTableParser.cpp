#include "rtf/reader/ColorTableParser.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "rtf/reader/RtfReader.h"

namespace rtfqdoc {

namespace {

constexpr std::string_view kComponents[] = {"red", "green", "blue"};
constexpr std::size_t kLongestComponent = 5;

struct Entry {
    bool empty = true;
    bool present[3] = {};
    std::int32_t value[3] = {};

    bool complete() const { return present[0] && present[1] && present[2]; }
};

}  // namespace

int ColorTableParser::read() {
    reader_.ColorTableBegin();
    palette_.clear();
    int c = tokenizer_.nextSignificant();
    tokenizer_.pushBack(c);
    bool hideFirst = c != ';';
    Entry entry;
    for (;;) {
        c = tokenizer_.nextSignificant();
        if (c < 0) return 12;
        if (c == '}') {
            reader_.ColorTableEnd();
            return 0;
        }
        if (c == ';') {
            if (entry.empty) {
                palette_.addAutomatic();
            } else {
                if (!entry.complete()) return 10;
                palette_.addColor(entry.value[0], entry.value[1], entry.value[2]);
                if (hideFirst)
                    hideFirst = false;
                else
                    reader_.ColorTableEntry(entry.value[0], entry.value[1], entry.value[2]);
            }
            entry = Entry{};
            continue;
        }
        entry.empty = false;
        if (c != '\\') continue;

        // A control word, spelled over significant bytes only.
        c = tokenizer_.nextSignificant();
        if (c < 0) return 12;
        if (!isAsciiLetter(c)) {
            // An entry ends at ";" and the table at "}" even right after a
            // backslash.
            if (c == ';' || c == '}') tokenizer_.pushBack(c);
            continue;
        }
        char name[kLongestComponent + 1] = {};
        std::size_t nameLength = 0;
        for (; isAsciiLetter(c); c = tokenizer_.nextSignificant()) {
            if (nameLength < kLongestComponent) name[nameLength] = static_cast<char>(c);
            ++nameLength;
        }
        const bool negative = c == '-';
        if (negative) c = tokenizer_.nextSignificant();
        bool hasNumber = false;
        std::int64_t magnitude = 0;
        for (; isAsciiDigit(c); c = tokenizer_.nextSignificant()) {
            hasNumber = true;
            magnitude = std::min<std::int64_t>(magnitude * 10 + (c - '0'), std::int64_t{1} << 31);
        }
        tokenizer_.pushBack(c);
        if (!hasNumber || nameLength > kLongestComponent) continue;
        for (std::size_t i = 0; i < 3; ++i) {
            if (kComponents[i] != name) continue;
            entry.present[i] = true;
            entry.value[i] = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(negative ? -magnitude : magnitude, INT32_MIN, INT32_MAX));
        }
    }
}

}  // namespace rtfqdoc
