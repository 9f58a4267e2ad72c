/*
 * Escapes names so they cannot open or close a group, and checks that kept RTF text is exactly one
 * balanced group. Both treat the backslash and the braces as the only bytes that change group
 * structure.
 */
#include "rtf/writer/RawRtf.h"

#include <cstdint>

namespace rtfqdoc {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void appendEscapedName(std::string& out, std::string_view name, std::string_view alsoEscaped) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20 || byte > 0x7F || alsoEscaped.find(c) != std::string_view::npos) {
            // The high and low nibbles index kHex, so byte 0xE9 becomes \'e9.
            const char escape[4] = {'\\', '\'', kHex[byte >> 4], kHex[byte & 0xF]};
            out.append(escape, sizeof escape);
        } else {
            out.push_back(c);
        }
    }
}

bool isWholeGroup(std::string_view text) {
    if (text.empty() || text.front() != '{') return false;
    std::int64_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // The first return to depth zero decides: "{a}{b}" reaches zero at index 2 of 6, so
            // false.
            if (--depth == 0) return i + 1 == text.size();
        } else if (c == '\\' && i + 1 < text.size()) {
            if (!isLetter(text[i + 1])) {
                ++i;  // a control symbol: an escaped brace or backslash counts for nothing
                continue;
            }
            std::size_t at = i + 1;
            while (at < text.size() && isLetter(text[at])) ++at;
            const bool bin = text.substr(i + 1, at - i - 1) == "bin";
            const bool negative = at < text.size() && text[at] == '-';
            if (negative) ++at;
            std::uint64_t count = 0;
            bool digits = false;
            for (; at < text.size() && isDigit(text[at]); ++at) {
                digits = true;
                // The count stops growing once it reaches text.size(), so it cannot overflow, and
                // such a count always fails the check below.
                if (count < text.size()) count = count * 10 + static_cast<unsigned>(text[at] - '0');
            }
            if (at < text.size() && text[at] == ' ') ++at;
            // The loop's ++i then lands on the first byte after the word and its space.
            i = at - 1;
            // \binN data is N raw bytes, whatever braces they hold.
            if (bin && digits && !negative) {
                if (count > text.size() - at) return false;
                i += count;
            }
        }
    }
    // Reached when the text ends with a group still open.
    return false;
}

}  // namespace rtfqdoc
