#include "rtf/reader/RtfTokenizer.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace rtfqdoc {

namespace {

int hexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Magnitudes stop growing here, so that a parameter of any length is read
// without overflow; 2^31 still fits a negative parameter's magnitude.
constexpr std::int64_t kMagnitudeLimit = std::int64_t{1} << 31;

// A parameter's digits, summed without overflow.
struct Magnitude {
    std::int64_t value = 0;
    bool clamped = false;  // the digits went past the limit

    void add(int digit) {
        const std::int64_t grown = value * 10 + digit;
        clamped |= grown > kMagnitudeLimit;
        value = std::min(grown, kMagnitudeLimit);
    }
};

void clearParameter(RtfControlWord& word) {
    word.hasParameter = false;
    word.parameterText[0] = '\0';
    word.parameter = 0;
}

// Stores the parameter read. The parameter text already in the word stays
// when it spells the value exactly; otherwise (cut short, or the value
// clamped to 32 bits) it becomes the stored value's decimal text.
void setParameter(RtfControlWord& word, bool negative, const Magnitude& magnitude, bool textFits) {
    const std::int64_t read = negative ? -magnitude.value : magnitude.value;
    const std::int64_t value = std::clamp<std::int64_t>(read, INT32_MIN, INT32_MAX);
    word.parameter = static_cast<std::int32_t>(value);
    word.hasParameter = true;
    if (!textFits || magnitude.clamped || value != read)
        std::snprintf(word.parameterText, sizeof word.parameterText, "%d", static_cast<int>(value));
}

}  // namespace

int RtfTokenizer::nextSignificant() {
    for (;;) {
        const int c = next();
        if (c < 0 || (c > 0x20 && c != 0x7F)) return c;
    }
}

bool RtfTokenizer::readControlWord(RtfControlWord& word) {
    if (readControlWordInChunk(word)) return true;
    int c = next();
    if (c < 0) return false;
    clearParameter(word);
    if (!isAsciiLetter(c)) {
        word.name[0] = static_cast<char>(c);
        word.name[1] = '\0';
        key_ = NameKey::of({word.name, c != 0 ? 1u : 0u});  // NUL names nothing
        return true;
    }

    std::size_t nameLength = 0;
    do {
        if (nameLength < RtfControlWord::kNameSize - 1) word.name[nameLength++] = static_cast<char>(c);
        c = next();
    } while (isAsciiLetter(c));
    word.name[nameLength] = '\0';
    key_ = NameKey::of({word.name, nameLength});

    const bool negative = c == '-';
    if (negative) {
        c = next();
        if (c < 0) return false;
    }
    if (isAsciiDigit(c)) {
        Magnitude magnitude;
        std::size_t textLength = 0;
        bool textFits = true;
        if (negative) word.parameterText[textLength++] = '-';
        do {
            magnitude.add(c - '0');
            if (textLength < RtfControlWord::kParameterTextSize - 1)
                word.parameterText[textLength++] = static_cast<char>(c);
            else
                textFits = false;
            c = next();
        } while (isAsciiDigit(c));
        word.parameterText[textLength] = '\0';
        setParameter(word, negative, magnitude, textFits);
    }
    if (c != ' ') pushBack(c);
    return true;
}

bool RtfTokenizer::readControlWordInChunk(RtfControlWord& word) {
    // The common case, a word that ends inside the current chunk, read with
    // local pointers: stores into the word's char arrays may alias the
    // reader's fields, which would otherwise be reloaded after every byte.
    // Anything else (pushed-back bytes, a word running to the chunk's end)
    // is left to the byte-by-byte path, which gives the same result.
    if (source_.depth > 0 || source_.position >= source_.length) return false;
    const std::uint8_t* const begin = source_.chunk + source_.position;
    const std::uint8_t* const end = source_.chunk + source_.length;
    const std::uint8_t* p = begin;
    if (!isAsciiLetter(*p)) {
        word.name[0] = static_cast<char>(*p);
        word.name[1] = '\0';
        clearParameter(word);
        key_ = NameKey::of({word.name, *p != 0 ? 1u : 0u});  // NUL names nothing
        source_.position += 1;
        return true;
    }
    while (p != end && isAsciiLetter(*p)) ++p;
    const std::uint8_t* const nameEnd = p;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const std::uint8_t* const digits = p;
    Magnitude magnitude;
    for (; p != end && isAsciiDigit(*p); ++p) magnitude.add(*p - '0');
    if (p == end) return false;

    const std::size_t nameLength = std::min<std::size_t>(static_cast<std::size_t>(nameEnd - begin), RtfControlWord::kNameSize - 1);
    // The key straight from the chunk when 16 bytes are there to read, and
    // the name's first 16 bytes from the key: whole-word stores that the
    // lookup's loads can take over (a copy of the exact length would be
    // narrower stores, which a wide load has to wait for).
    const NameKey key = end - begin >= static_cast<std::ptrdiff_t>(NameKey::kBytes)
                            ? NameKey::ofPadded(begin, nameLength)
                            : NameKey::of({reinterpret_cast<const char*>(begin), nameLength});
    key_ = key;
    std::memcpy(word.name, &key.low, 8);
    std::memcpy(word.name + 8, &key.high, 8);
    if (nameLength > NameKey::kBytes) std::memcpy(word.name + NameKey::kBytes, begin + NameKey::kBytes, nameLength - NameKey::kBytes);
    word.name[nameLength] = '\0';
    clearParameter(word);
    if (p != digits) {
        const auto textLength = static_cast<std::size_t>(p - nameEnd);  // with the "-"
        const bool textFits = textLength < RtfControlWord::kParameterTextSize;
        if (textFits) {
            std::memcpy(word.parameterText, nameEnd, textLength);
            word.parameterText[textLength] = '\0';
        }
        setParameter(word, negative, magnitude, textFits);
    }
    // The space that ends a word belongs to it; a "-" without digits is
    // consumed like on the byte-by-byte path.
    if (*p == ' ') ++p;
    source_.position += static_cast<unsigned>(p - begin);
    return true;
}

int RtfTokenizer::readHexEscape(int& code) {
    int value = 0;
    bool valid = true;
    for (int i = 0; i < 2; ++i) {
        const int c = next();
        if (c < 0) return 12;
        const int digit = hexValue(c);
        if (digit < 0) valid = false;
        value = value * 16 + digit;
    }
    if (!valid) return 4;
    code = value;
    return 0;
}

bool RtfTokenizer::skipBytes(std::uint32_t count) {
    while (count > 0) {
        if (const auto block = takeBytes(count); !block.empty()) {
            count -= static_cast<std::uint32_t>(block.size());
        } else {
            if (next() < 0) return false;
            --count;
        }
    }
    return true;
}

std::span<const std::uint8_t> RtfTokenizer::scanRun(const ByteSet& stops) {
    const std::uint8_t* const begin = source_.chunk + source_.position;
    const std::uint8_t* const end = source_.chunk + source_.length;
    const std::uint8_t* p = begin;
#if defined(__GNUC__)
    // Sixteen bytes at a time in vector registers (SSE2 on x86-64, the
    // equivalent elsewhere): text runs average a few dozen bytes.
    if (stops.count > 0 && std::endian::native == std::endian::little) {
        using Lanes = std::uint8_t __attribute__((vector_size(16)));
        Lanes members[ByteSet::kMaxMembers];
        std::memcpy(members, stops.spread.data(), sizeof members);
        while (end - p >= 16) {
            Lanes bytes;
            std::memcpy(&bytes, p, 16);
            Lanes hits = bytes == members[0];
            for (std::size_t i = 1; i < ByteSet::kMaxMembers; ++i) hits |= bytes == members[i];
            std::uint64_t low, high;
            std::memcpy(&low, &hits, 8);
            std::memcpy(&high, reinterpret_cast<const char*>(&hits) + 8, 8);
            if ((low | high) != 0) {
                p += low != 0 ? std::countr_zero(low) / 8 : 8 + std::countr_zero(high) / 8;
                source_.position += static_cast<unsigned>(p - begin);
                return {begin, p};
            }
            p += 16;
        }
    }
#endif
    while (p != end && !stops[*p]) ++p;
    source_.position += static_cast<unsigned>(p - begin);
    return {begin, p};
}

std::span<const std::uint8_t> RtfTokenizer::takeBytes(std::uint32_t count) {
    if (source_.depth > 0 || source_.position >= source_.length) return {};
    const std::uint32_t size = std::min<std::uint32_t>(count, source_.length - source_.position);
    const std::uint8_t* const begin = source_.chunk + source_.position;
    source_.position += size;
    return {begin, size};
}

}  // namespace rtfqdoc
