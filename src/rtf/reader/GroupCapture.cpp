/*
 * Copies or skips the rest of an RTF group byte for byte, counting braces as RTF does. `scan`
 * moves plain runs to a sink in bulk and stops only at braces and backslashes, handing each
 * control word to `copyControlWord`, which also takes `\binN` data raw. The two sinks share one
 * interface: `Keep` appends to the caller's string up to `kMaxCapture` bytes, and `Drop` throws
 * bytes away. The two free functions pull a picture identifier and a bookmark name out of text
 * captured this way.
 */
#include "rtf/reader/GroupCapture.h"
#include "rtf/reader/ReaderError.h"
#include "rtf/reader/RtfReader.h"

#include <algorithm>
#include <limits>

namespace rtfqdoc {

namespace {

// Only these bytes can change the brace depth, so every other byte is passed on in runs.
constexpr ByteSet kCaptureStops = makeByteSet("{}\\");
constexpr std::size_t kInitialCapacity = 32768;
// Hooks take the length as a signed 32-bit number.
constexpr std::size_t kMaxCapture = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kMaxIdentifier = 255;

// ASCII only: bytes of 0x80 and above count as neither and are trimmed from bookmark names.
bool isAlnum(unsigned char c) { return isAsciiLetter(c) || isAsciiDigit(c); }

// Sinks for scan(): one keeps the bytes, one drops them.
struct Keep {
    std::string& text;
    // Once set it stays set, so nothing past the limit is appended; `scan` and the `\bin` loop
    // test it to fail with `CaptureTooLarge`.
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

// `full` is never set here, so `discard` cannot fail with `CaptureTooLarge`.
struct Drop {
    bool full = false;
    void operator()(std::span<const std::uint8_t>) {}
    void operator()(int) {}
};

}  // namespace

template <typename Sink>
int GroupCapture::scan(Sink&& sink) {
    // Starts at 0 because the group's "{" was already taken; the "}" that brings it to -1 closes
    // the group and has already gone to the sink.
    int depth = 0;
    for (;;) {
        sink(tokenizer_.takeRun(kCaptureStops));
        if (sink.full) return reader_.fail(ReaderError::CaptureTooLarge);
        const int c = tokenizer_.next();
        if (c < 0) return reader_.fail(ReaderError::EndInsideDestination);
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
    // The word's bytes go to the sink as they are taken; only "bin" needs
    // its name told apart, and longer names by their length.
    struct Bytes : KeepNoWordBytes {
        RtfTokenizer& tokenizer;
        Sink& sink;
        bool bin = true;

        int next() { return tokenizer.next(); }
        void letter(int c, std::size_t index) {
            // Stays true only while letters 0 to 2 spell "bin"; together with a name length of 3
            // this picks out exactly `\bin`.
            bin = bin && index < 3 && c == "bin"[index];
            sink(c);
        }
        void minus() { sink('-'); }
        void digit(int c, std::size_t) { sink(c); }
    } bytes{{}, tokenizer_, sink};
    WordShape shape;
    if (!scanControlWord(bytes, shape)) return reader_.fail(ReaderError::EndInsideDestination);
    if (shape.symbol()) {
        sink(shape.first);
        return 0;  // an escaped brace or backslash counts for nothing
    }
    if (shape.end < 0) return reader_.fail(ReaderError::EndInsideDestination);
    // A space delimiter belongs to the word and is kept. Any other end byte is pushed back so that
    // `scan` still counts a "{" or "}" there.
    if (shape.end == ' ')
        sink(shape.end);
    else
        tokenizer_.pushBack(shape.end);
    // A negative parameter announces no data.
    if (!bytes.bin || shape.nameLength != 3 || shape.negative) return 0;

    // The data is copied even when it holds braces: `\bin5` takes five bytes whatever they are.
    // When `takeBytes` yields nothing, the loop falls back to one byte at a time.
    for (std::int64_t left = std::min(shape.magnitude.value, static_cast<std::int64_t>(kMaxCapture)); left > 0;) {
        if (const auto block = tokenizer_.takeBytes(static_cast<std::uint32_t>(left)); !block.empty()) {
            sink(block);
            left -= static_cast<std::int64_t>(block.size());
        } else {
            const int c = tokenizer_.next();
            if (c < 0) return reader_.fail(ReaderError::EndInsideDestination);
            sink(c);
            --left;
        }
        if (sink.full) return reader_.fail(ReaderError::CaptureTooLarge);
    }
    return 0;
}

int GroupCapture::capture(const char* name, std::string& text) {
    text.clear();
    text.reserve(kInitialCapacity);
    // For example, the name "pict" gives "{\pict" before the body bytes.
    if (name[0] != '{') text += '{';
    if (name[0] != '\\') text += '\\';
    text += name;
    return scan(Keep{text});
}

int GroupCapture::discard() { return scan(Drop{}); }

std::string pictureIdentifier(std::string_view pictureText) {
    const std::size_t word = pictureText.find("blipuid");
    if (word == std::string_view::npos) return {};
    // +7 skips the word and +1 its delimiter: "\blipuid 0a1b}" gives "0a1b". The clamp keeps
    // `substr` valid when the word ends the text.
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
    // `base()` points one past the last letter or digit, so " intro}" gives "intro".
    const auto last = std::find_if(bookmarkText.rbegin(), bookmarkText.rend(), alnum).base();
    return std::string(first, last);
}

}  // namespace rtfqdoc
