/*
 * Pulls a picture's bytes, format and shown size out of an RTF picture group in one left-to-right
 * scan. The scan tracks brace depth and remembers the depth at which the first \pict keyword
 * appeared. Only hex digits, \bin data and picture keywords at exactly that depth count, so nested
 * groups are passed over, and that group's closing brace stops the scan. Keywords set a format
 * from kFormats and the size goals and scales; these are combined only after the scan, when the
 * data's own first bytes may also replace the keyword's format.
 */
#include "html/writer/PictureGroup.h"

#include <cstdint>

namespace rtfqdoc {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Value of one hexadecimal digit in either case, or -1 for any other character, which the data
// branch then skips.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Picture parameters beyond this are nonsense; holding them here keeps the
// size arithmetic clear of overflow.
constexpr std::int64_t kMaxParameter = 1'000'000'000;

// One picture-type keyword and the format name it gives; several keywords may share a format, as
// both bitmap keywords give "bmp".
struct Keyword {
    std::string_view name;
    const char* format;
};

constexpr Keyword kFormats[] = {
    {"pngblip", "png"},  {"jpegblip", "jpeg"}, {"emfblip", "emf"},     {"wmetafile", "wmf"},
    {"macpict", "pict"}, {"pmmetafile", "os2"}, {"dibitmap", "bmp"},   {"wbitmap", "bmp"},
};

// The format the data's first bytes announce, or null.
const char* formatOfData(std::string_view data) {
    if (data.substr(0, 8) == "\x89PNG\r\n\x1A\n") return "png";
    if (data.substr(0, 3) == "\xFF\xD8\xFF") return "jpeg";
    if (data.substr(0, 6) == "GIF87a" || data.substr(0, 6) == "GIF89a") return "gif";
    return nullptr;
}

}  // namespace

PictureGroup readPictureGroup(std::string_view text) {
    PictureGroup picture;
    std::int64_t widthGoal = 0, heightGoal = 0, scaleX = 100, scaleY = 100;
    int depth = 0;
    int pictDepth = -1;  // the depth of the \pict group once it has begun
    // The high digit of a byte whose low digit has not come yet, or -1 when none is waiting;
    // characters between the two digits, such as line breaks, do not reset it.
    int pendingDigit = -1;
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const char c = text[i];
        if (c == '{') {
            ++depth;
            ++i;
        } else if (c == '}') {
            // The end of the \pict group ends its data.
            if (depth == pictDepth) break;
            --depth;
            ++i;
        } else if (c == '\\') {
            ++i;
            if (i >= size) break;
            if (!isLetter(text[i])) {
                // A control symbol; \'xx takes its two digits with it.
                i += text[i] == '\'' ? 3u : 1u;
                continue;
            }
            const std::size_t nameStart = i;
            while (i < size && isLetter(text[i])) ++i;
            const std::string_view name = text.substr(nameStart, i - nameStart);
            bool negative = false;
            if (i < size && text[i] == '-') {
                negative = true;
                ++i;
            }
            std::int64_t value = 0;
            bool hasValue = false;
            while (i < size && isDigit(text[i])) {
                value = value * 10 + (text[i] - '0');
                // Clamping after each digit keeps value * 10 inside int64 however many digits
                // follow.
                if (value > kMaxParameter) value = kMaxParameter;
                hasValue = true;
                ++i;
            }
            if (negative) value = -value;
            // A single space ends a control word and belongs to it, not to the data.
            if (i < size && text[i] == ' ') ++i;
            if (name == "pict" && pictDepth < 0) {
                // The keyword's own depth, not one deeper: \pict sits inside the group it opens,
                // so that group's data is at this same depth.
                pictDepth = depth;
            } else if (depth == pictDepth) {
                if (name == "bin" && hasValue && value > 0) {
                    // The raw bytes are copied and jumped over so that braces, backslashes and hex
                    // letters among them are not read as RTF; a count past the end of text takes
                    // only what remains.
                    const std::size_t count = static_cast<std::size_t>(value) < size - i ? static_cast<std::size_t>(value)
                                                                                         : size - i;
                    picture.data.append(text.substr(i, count));
                    i += count;
                } else if (name == "picwgoal") {
                    widthGoal = value;
                } else if (name == "pichgoal") {
                    heightGoal = value;
                } else if (name == "picscalex" && value > 0) {
                    scaleX = value;
                } else if (name == "picscaley" && value > 0) {
                    scaleY = value;
                } else {
                    // Each matching keyword overwrites the format, so the last one in the group
                    // wins.
                    for (const Keyword& keyword : kFormats)
                        if (name == keyword.name) picture.format = keyword.format;
                }
            }
        } else {
            if (depth == pictDepth) {
                const int digit = hexValue(c);
                if (digit >= 0) {
                    if (pendingDigit < 0) {
                        pendingDigit = digit;
                    } else {
                        picture.data.push_back(static_cast<char>(pendingDigit * 16 + digit));
                        pendingDigit = -1;
                    }
                }
            }
            ++i;
        }
    }
    // A recognised signature at the start of the data replaces whatever the keywords said.
    if (const char* format = formatOfData(picture.data)) picture.format = format;
    if (widthGoal > 0 && heightGoal > 0) {
        // Scales are percentages, 100 unless a positive \picscalex or \picscaley was given:
        // \picwgoal1440 with \picscalex50 gives 1440 * 50 / 100 = 720 twips. With both factors
        // held to 1e9 the product stays at most 1e18, inside int64.
        picture.widthTwips = widthGoal * scaleX / 100;
        picture.heightTwips = heightGoal * scaleY / 100;
    }
    return picture;
}

}  // namespace rtfqdoc
