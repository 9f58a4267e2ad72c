#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace rtfqdoc {

constexpr bool isAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isAsciiDigit(int c) { return c >= '0' && c <= '9'; }

// A parameter's digits, summed without overflow: the magnitude stops growing
// at 2^31, which still fits a negative parameter's.
struct Magnitude {
    static constexpr std::int64_t kLimit = std::int64_t{1} << 31;

    std::int64_t value = 0;
    bool clamped = false;  // the digits went past the limit

    void add(int digit) {
        const std::int64_t grown = value * 10 + digit;
        clamped |= grown > kLimit;
        value = std::min(grown, kLimit);
    }
    // The signed value, within 32 bits.
    std::int32_t clampedValue(bool negative) const {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
    }
};

// What scanControlWord read: a control symbol (first is not a letter), or a
// name of nameLength letters with an optional "-" and digits.
struct WordShape {
    int first = -1;
    std::size_t nameLength = 0;
    bool negative = false;
    std::size_t digitCount = 0;
    Magnitude magnitude;
    // The byte taken after a word (not after a symbol), -1 at the end of
    // input. It ends the word and is not part of it: the caller keeps a
    // space as the word's delimiter and gives any other byte back.
    int end = -1;

    bool symbol() const { return !isAsciiLetter(first); }
    bool hasParameter() const { return digitCount > 0; }
};

// Hooks for scanControlWord that keep nothing: a byte source derives from
// this and hides the hooks it needs.
struct KeepNoWordBytes {
    void letter(int, std::size_t) {}
    void minus() {}
    void digit(int, std::size_t) {}
};

// The one reading of a control word after its backslash, used wherever the
// reader meets one (the tokenizer, group capture, the colour table), so
// that they all agree on where a word ends. bytes gives the word's bytes
// through int next() (-1 at the end of input) and is told of each letter
// (with its index in the name), the "-" and each digit (with its index among
// the digits) as they are taken. False when the input ends before the word
// is complete: right after the backslash, or after a "-".
template <typename Bytes>
bool scanControlWord(Bytes& bytes, WordShape& shape) {
    int c = bytes.next();
    if (c < 0) return false;
    shape.first = c;
    if (!isAsciiLetter(c)) return true;
    do {
        bytes.letter(c, shape.nameLength++);
        c = bytes.next();
    } while (isAsciiLetter(c));
    if (c == '-') {
        shape.negative = true;
        bytes.minus();
        c = bytes.next();
        if (c < 0) return false;
    }
    for (; isAsciiDigit(c); c = bytes.next()) {
        bytes.digit(c, shape.digitCount++);
        shape.magnitude.add(c - '0');
    }
    shape.end = c;
    return true;
}

}  // namespace rtfqdoc
