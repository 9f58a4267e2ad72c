#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace rtfqdoc {

// Packs four characters into a type or creator code, the first character in
// the most significant byte: fourCharCode("TEXt").
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// The Unicode character a code page 1252 byte stands for; the five bytes
// the code page leaves unassigned stand for the control characters of the
// same number, as Windows itself reads them.
char32_t windows1252Character(std::uint8_t byte);

// Appends a character of the Basic Multilingual Plane (every character code
// page 1252 holds) as UTF-8.
inline void appendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out.push_back(static_cast<char>(character));
    } else if (character < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (character >> 6)));
        out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (character >> 12)));
        out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    }
}

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates).
// Text that is not is taken to be code page 1252, as a name is stored.
bool isUtf8(const unsigned char* text, std::size_t size);

// Seconds from 1 January 1904 (the Palm epoch) to 1 January 1970.
inline constexpr std::uint32_t kPalmEpochOffset = 2082844800u;

// The 78-byte header of a Palm database file, field for field in file order.
// All numbers are held as values; the file stores them big-endian.
class PalmHeader {
public:
    static constexpr unsigned kNameSize = 32;
    static constexpr unsigned kSize = 78;

    virtual ~PalmHeader() = default;

    // Stores text as a Palm database name: a zero-terminated string of at
    // most 31 bytes in the handheld's character set, code page 1252. Text
    // that is valid UTF-8 is converted (a character outside the code page
    // becomes '?'); any other text is taken as code page 1252 bytes. Longer
    // names are cut at 31 bytes, never inside a character; the rest of the
    // field is zero. A null text stores an empty name.
    void setName(const char* text);

    std::uint8_t name[kNameSize] = {};
    std::uint16_t attributes = 0;
    std::uint16_t version = 0;
    std::uint32_t creationDate = 0;      // seconds since 1904
    std::uint32_t modificationDate = 0;  // seconds since 1904
    std::uint32_t backupDate = 0;        // seconds since 1904
    std::uint32_t modificationNumber = 0;
    std::uint32_t appInfoOffset = 0;
    std::uint32_t sortInfoOffset = 0;
    std::uint32_t type = 0;
    std::uint32_t creator = 0;
    std::uint32_t uniqueIdSeed = 0;
    std::uint32_t nextRecordListId = 0;
    std::uint16_t numberOfRecords = 0;
};

}  // namespace rtfqdoc
