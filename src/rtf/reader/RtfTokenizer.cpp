#include "rtf/reader/RtfTokenizer.h"
#include "rtf/reader/ReaderError.h"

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

void clearParameter(RtfControlWord& word) {
    word.hasParameter = false;
    word.parameterText[0] = '\0';
    word.parameter = 0;
}

// Stores the parameter read. The parameter text already in the word stays
// when it spells the value exactly; otherwise (cut short, or the value
// clamped to 32 bits) it becomes the stored value's decimal text.
void setParameter(RtfControlWord& word, const WordShape& shape, bool textFits) {
    const std::int32_t value = shape.magnitude.clampedValue(shape.negative);
    word.parameter = value;
    word.hasParameter = true;
    const std::int64_t read = shape.negative ? -shape.magnitude.value : shape.magnitude.value;
    if (!textFits || shape.magnitude.clamped || value != read)
        std::snprintf(word.parameterText, sizeof word.parameterText, "%d", static_cast<int>(value));
}

// Bytes for scanControlWord from the tokenizer's source, one at a time; the
// name and the parameter text go into the word as far as they fit.
struct SourceBytes : KeepNoWordBytes {
    PushbackReader& source;
    RtfControlWord& word;
    bool negative = false;

    int next() { return source.next(); }
    void letter(int c, std::size_t index) {
        if (index < RtfControlWord::kNameSize - 1) word.name[index] = static_cast<char>(c);
    }
    void minus() {
        negative = true;
        word.parameterText[0] = '-';
    }
    void digit(int c, std::size_t index) {
        const std::size_t at = index + (negative ? 1 : 0);
        if (at < RtfControlWord::kParameterTextSize - 1) word.parameterText[at] = static_cast<char>(c);
    }
};

// Bytes for scanControlWord straight from the chunk, up to its end: the
// caller takes the name and digits from the chunk itself.
struct ChunkBytes : KeepNoWordBytes {
    const std::uint8_t* p;
    const std::uint8_t* end;
    bool ranOut = false;

    int next() {
        if (p == end) {
            ranOut = true;
            return -1;
        }
        return *p++;
    }
};

}  // namespace

int RtfTokenizer::nextSignificant() {
    for (;;) {
        const int c = next();
        if (c < 0 || (c > 0x20 && c != 0x7F)) return c;
    }
}

bool RtfTokenizer::readControlWord(RtfControlWord& word) {
    if (readControlWordInChunk(word)) return true;
    clearParameter(word);
    SourceBytes bytes{{}, source_, word, false};
    WordShape shape;
    if (!scanControlWord(bytes, shape)) return false;
    if (shape.symbol()) {
        setSymbol(word, shape.first);
        return true;
    }
    const std::size_t nameLength = std::min<std::size_t>(shape.nameLength, RtfControlWord::kNameSize - 1);
    word.name[nameLength] = '\0';
    key_ = NameKey::of({word.name, nameLength});
    if (shape.hasParameter()) {
        const std::size_t textLength = (shape.negative ? 1 : 0) + shape.digitCount;
        const bool textFits = textLength < RtfControlWord::kParameterTextSize;
        word.parameterText[std::min<std::size_t>(textLength, RtfControlWord::kParameterTextSize - 1)] = '\0';
        setParameter(word, shape, textFits);
    } else {
        word.parameterText[0] = '\0';  // a "-" without digits is dropped
    }
    if (shape.end != ' ') pushBack(shape.end);
    return true;
}

bool RtfTokenizer::readControlWordInChunk(RtfControlWord& word) {
    // The common case, a word that ends inside the current chunk, read with
    // local pointers: a store into the word's char arrays may change any
    // object as far as the language is concerned, so fields used in the
    // loop would be read again after each byte (bench/README.md).
    // Anything else (pushed-back bytes, a word running to the chunk's end)
    // is left to the byte-by-byte path, which gives the same result.
    const std::size_t left = source_.chunkLeft();
    if (left == 0) return false;
    const std::uint8_t* const begin = source_.chunkCursor();
    ChunkBytes bytes{{}, begin, begin + left};
    WordShape shape;
    if (!scanControlWord(bytes, shape) || bytes.ranOut) return false;
    if (shape.symbol()) {
        clearParameter(word);
        setSymbol(word, shape.first);
        source_.advance(1);
        return true;
    }

    const std::size_t nameLength = std::min<std::size_t>(shape.nameLength, RtfControlWord::kNameSize - 1);
    // The key straight from the chunk when 16 bytes are there to read, and
    // the name's first 16 bytes from the key: whole-word stores that the
    // lookup's loads can take over (a copy of the exact length would be
    // narrower stores, which a wide load has to wait for).
    const NameKey key = left >= NameKey::kBytes ? NameKey::ofPadded(begin, nameLength)
                                                : NameKey::of({reinterpret_cast<const char*>(begin), nameLength});
    key_ = key;
    std::memcpy(word.name, &key.low, 8);
    std::memcpy(word.name + 8, &key.high, 8);
    if (nameLength > NameKey::kBytes) std::memcpy(word.name + NameKey::kBytes, begin + NameKey::kBytes, nameLength - NameKey::kBytes);
    word.name[nameLength] = '\0';
    clearParameter(word);
    if (shape.hasParameter()) {
        const std::uint8_t* const parameterText = begin + shape.nameLength;  // with the "-"
        const std::size_t textLength = (shape.negative ? 1 : 0) + shape.digitCount;
        const bool textFits = textLength < RtfControlWord::kParameterTextSize;
        if (textFits) {
            std::memcpy(word.parameterText, parameterText, textLength);
            word.parameterText[textLength] = '\0';
        }
        setParameter(word, shape, textFits);
    }
    // The space that ends a word belongs to it; any other byte is left for
    // the next read.
    const std::size_t taken = static_cast<std::size_t>(bytes.p - begin) - (shape.end == ' ' ? 0 : 1);
    source_.advance(taken);
    return true;
}

void RtfTokenizer::setSymbol(RtfControlWord& word, int symbol) {
    word.name[0] = static_cast<char>(symbol);
    word.name[1] = '\0';
    key_ = NameKey::of({word.name, symbol != 0 ? 1u : 0u});  // NUL names nothing
}

int RtfTokenizer::readHexEscape(int& code) {
    int value = 0;
    bool valid = true;
    for (int i = 0; i < 2; ++i) {
        const int c = next();
        if (c < 0) return readerCode(ReaderError::EndInsideHexEscape);
        const int digit = hexValue(c);
        if (digit < 0) valid = false;
        value = value * 16 + digit;
    }
    if (!valid) return readerCode(ReaderError::MalformedHexEscape);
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
    const std::uint8_t* const begin = source_.chunkCursor();
    const std::uint8_t* const end = begin + source_.chunkLeft();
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
                source_.advance(static_cast<std::size_t>(p - begin));
                return {begin, p};
            }
            p += 16;
        }
    }
#endif
    while (p != end && !stops[*p]) ++p;
    source_.advance(static_cast<std::size_t>(p - begin));
    return {begin, p};
}

std::span<const std::uint8_t> RtfTokenizer::takeBytes(std::uint32_t count) {
    const std::size_t size = std::min<std::size_t>(count, source_.chunkLeft());
    const std::uint8_t* const begin = source_.chunkCursor();
    source_.advance(size);
    return {begin, size};
}

}  // namespace rtfqdoc
