#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "io/PushbackReader.h"
#include "rtf/RtfControlWord.h"
#include "rtf/reader/ControlWordScan.h"

namespace rtfqdoc {

// A set of at most eight byte values, for scanning a chunk up to the next
// byte of interest: a table for testing one byte, and the members for
// testing sixteen at a time.
struct ByteSet {
    static constexpr std::size_t kMaxMembers = 8;

    std::array<bool, 256> table{};
    // Each member repeated sixteen times, ready for a vector compare; rows
    // past count repeat the first member, so a scan can always compare all
    // eight.
    std::array<std::array<std::uint8_t, 16>, kMaxMembers> spread{};
    std::size_t count = 0;

    constexpr bool operator[](std::uint8_t byte) const { return table[byte]; }
};

// Fails to compile (in a constant expression) with more than eight members.
constexpr ByteSet makeByteSet(std::string_view members) {
    ByteSet set{};
    for (char c : members) {
        const auto byte = static_cast<unsigned char>(c);
        if (set.table[byte]) continue;
        if (set.count == ByteSet::kMaxMembers) throw "a ByteSet holds at most eight bytes";
        set.table[byte] = true;
        set.spread[set.count++].fill(byte);
    }
    for (std::size_t i = set.count; i < ByteSet::kMaxMembers && set.count > 0; ++i) set.spread[i] = set.spread[0];
    return set;
}

// The first 16 bytes of a control word's name, zero past its end, and the
// name's length: keyword lookups compare these as integers rather than as
// strings. Names longer than 16 bytes keep only their first 16 here.
struct NameKey {
    static constexpr std::size_t kBytes = 16;

    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::uint32_t length = 0;

    bool operator==(const NameKey&) const = default;

    static NameKey of(std::string_view name) {
        char bytes[kBytes] = {};
        for (std::size_t i = 0; i < name.size() && i < kBytes; ++i) bytes[i] = name[i];
        return ofPadded(bytes, name.size());
    }

    // The key of the length-byte name at bytes, which must have at least
    // kBytes bytes readable (the name's and whatever follows it). Inline and
    // made from two whole 8-byte loads: built byte by byte it cost a fifth
    // of the reader (bench/README.md, second round).
    static NameKey ofPadded(const void* bytes, std::size_t length) {
        NameKey key;
        key.length = static_cast<std::uint32_t>(length);
        std::memcpy(&key.low, bytes, 8);
        std::memcpy(&key.high, static_cast<const char*>(bytes) + 8, 8);
        key.low = keepFirstBytes(key.low, length);
        key.high = length > 8 ? keepFirstBytes(key.high, length - 8) : 0;
        return key;
    }

private:
    // value with all but its first count bytes (in memory order) cleared.
    static std::uint64_t keepFirstBytes(std::uint64_t value, std::size_t count) {
        if (count >= 8) return value;
        if constexpr (std::endian::native == std::endian::little)
            return value & ((std::uint64_t{1} << (8 * count)) - 1);
        else
            return count == 0 ? 0 : value & ~(~std::uint64_t{0} >> (8 * count));
    }
};

// The byte-level half of the RTF reader: takes bytes from a PushbackReader,
// reads control words, hexadecimal escapes and \bin data, and hands out runs
// of plain bytes straight from the reader's chunk. It knows nothing of
// groups, properties or hooks, and never allocates.
class RtfTokenizer {
public:
    explicit RtfTokenizer(PushbackReader& source) : source_(source) {}

    // The next byte 0..255, or -1 at the end of input (and on every later
    // call).
    int next() { return source_.next(); }
    // Gives back the byte just taken, so that next() returns it again. Only
    // ever called with that byte; -1 is never given back.
    void pushBack(int byte) {
        if (byte >= 0) source_.pushBack(byte);
    }

    // The next byte that is not white space or a control character (0x00 to
    // 0x20 and 0x7F), or -1 at the end of input.
    int nextSignificant();

    // Reads the control word that follows a backslash into word: a control
    // symbol (one non-letter), or letters with an optional parameter (an
    // optional "-" and digits). A space that ends the word is consumed; any
    // other byte that ends it is given back. False when the input ends before
    // the word is complete (right after the backslash, or after a "-").
    // Names are cut to 29 letters (no keyword is that long) and the rest of
    // the letters are consumed; a parameter beyond the 32-bit range is
    // clamped to it, and its text is then the clamped value.
    bool readControlWord(RtfControlWord& word);
    // The length of the name the last readControlWord stored, and its key.
    std::size_t nameLength() const { return key_.length; }
    const NameKey& nameKey() const { return key_; }

    // Reads the two hexadecimal digits of a \' escape. Returns 0 and sets
    // code to 0..255; MalformedHexEscape when a digit is not hexadecimal,
    // EndInsideHexEscape when the input ends first. The bytes taken are not
    // given back.
    int readHexEscape(int& code);

    // Takes and discards count bytes, a whole chunk at a time. False when
    // the input ends first (having consumed what there was).
    bool skipBytes(std::uint32_t count);

    // The longest run of bytes at the current position of the chunk that
    // holds none of stops, taken from the input. Empty when the next byte is
    // a stop, when the chunk is used up, or when a pushed-back byte is
    // waiting: callers then take one byte with next().
    std::span<const std::uint8_t> takeRun(const ByteSet& stops) {
        // Most calls come right before markup: answered here, without a call.
        if (source_.chunkLeft() == 0 || stops[*source_.chunkCursor()]) return {};
        return scanRun(stops);
    }

    // Up to count bytes at the current position of the chunk, taken from the
    // input; empty under the same conditions as takeRun.
    std::span<const std::uint8_t> takeBytes(std::uint32_t count);

private:
    bool readControlWordInChunk(RtfControlWord& word);
    // Makes word the control symbol of that one byte.
    void setSymbol(RtfControlWord& word, int symbol);
    // takeRun once the next byte is known to be in the chunk and no stop.
    std::span<const std::uint8_t> scanRun(const ByteSet& stops);

    PushbackReader& source_;
    NameKey key_;
};

}  // namespace rtfqdoc
