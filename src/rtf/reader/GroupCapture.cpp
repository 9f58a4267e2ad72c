#include "rtf/reader/GroupCapture.h"

#include <algorithm>
#include <limits>

namespace rtfqdoc {

namespace {

constexpr ByteSet kCaptureStops = makeByteSet("{}\\");
constexpr std::size_t kInitialCapacity = 32768;
// Hooks take the length as a signed 32-bit number.
constexpr std::size_t kMaxCapture = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kMaxIdentifier = 255;

bool isAlnum(unsigned char c) { return isAsciiLetter(c) || isAsciiDigit(c); }

// Sinks for scan(): one keeps the bytes, one drops them.
struct Keep {
    std::string& text;
    bool full = false;
    void operator()(std::span<const std::uint8_t> bytes) {
        if (text.size() + bytes.size() > kMaxCapture) full = true;
        if (!full) text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    void operator()(int byte) {
        if (text.size() + 1 > kMaxCapture) full = true;
        if (!full) text.push_back(static_cast<char>(byte));
    }
};

struct Drop {
    bool full = false;
    void operator()(std::span<const std::uint8_t>) {}
    void operator()(int) {}
};

}  // namespace

template <typename Sink>
int GroupCapture::scan(Sink&& sink) {
    int depth = 0;
    for (;;) {
        sink(tokenizer_.takeRun(kCaptureStops));
        if (sink.full) return 9;
        const int c = tokenizer_.next();
        if (c < 0) return 12;
        sink(c);
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0) return 0;
        } else if (c == '\\') {
            if (const int code = copyControlWord(sink)) return code;
        }
    }
}

template <typename Sink>
int GroupCapture::copyControlWord(Sink& sink) {
    int c = tokenizer_.next();
    if (c < 0) return 12;
    sink(c);
    if (!isAsciiLetter(c)) return 0;  // an escaped brace or backslash counts for nothing

    // Only "bin" matters here; longer names are told apart by length.
    char name[5] = {};
    std::size_t nameLength = 0;
    for (; isAsciiLetter(c); c = tokenizer_.next()) {
        if (nameLength < 4) name[nameLength] = static_cast<char>(c);
        if (++nameLength > 1) sink(c);
    }
    std::int64_t count = -1;  // a negative parameter announces no data
    if (c == '-') {
        sink(c);
        c = tokenizer_.next();
    } else if (isAsciiDigit(c)) {
        count = 0;
    }
    for (; isAsciiDigit(c); c = tokenizer_.next()) {
        if (count >= 0) count = std::min<std::int64_t>(count * 10 + (c - '0'), kMaxCapture);
        sink(c);
    }
    if (c < 0) return 12;
    if (c == ' ')
        sink(c);
    else
        tokenizer_.pushBack(c);
    if (nameLength != 3 || std::string_view(name) != "bin") return 0;

    for (std::int64_t left = count; left > 0;) {
        if (const auto block = tokenizer_.takeBytes(static_cast<std::uint32_t>(left)); !block.empty()) {
            sink(block);
            left -= static_cast<std::int64_t>(block.size());
        } else {
            c = tokenizer_.next();
            if (c < 0) return 12;
            sink(c);
            --left;
        }
        if (sink.full) return 9;
    }
    return 0;
}

int GroupCapture::capture(const char* name) {
    text_.clear();
    text_.reserve(kInitialCapacity);
    if (name[0] != '{') text_ += '{';
    if (name[0] != '\\') text_ += '\\';
    text_ += name;
    return scan(Keep{text_});
}

int GroupCapture::discard() { return scan(Drop{}); }

std::string pictureIdentifier(std::string_view pictureText) {
    const std::size_t word = pictureText.find("blipuid");
    if (word == std::string_view::npos) return {};
    std::size_t start = word + 7 + 1;
    if (start > pictureText.size()) start = pictureText.size();
    std::size_t end = pictureText.find('}', start);
    if (end == std::string_view::npos) end = pictureText.size();
    // Real identifiers are 32 hexadecimal digits; a longer run is cut, not
    // refused, so the picture itself is kept.
    return std::string(pictureText.substr(start, std::min(end - start, kMaxIdentifier)));
}

std::string bookmarkName(std::string_view bookmarkText) {
    const auto alnum = [](char c) { return isAlnum(static_cast<unsigned char>(c)); };
    const auto first = std::find_if(bookmarkText.begin(), bookmarkText.end(), alnum);
    if (first == bookmarkText.end()) return {};
    const auto last = std::find_if(bookmarkText.rbegin(), bookmarkText.rend(), alnum).base();
    return std::string(first, last);
}

}  // namespace rtfqdoc
