#include "pdb/PalmHeader.h"

#include <cstring>

namespace rtfqdoc {

namespace {

// Code page 1252's characters at 0x80 to 0x9F, by byte; 0 where the code
// page defines none.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::uint8_t toWindows1252(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return static_cast<std::uint8_t>(character);
    for (unsigned i = 0; i < 32; ++i)
        if (kWindows1252High[i] != 0 && kWindows1252High[i] == character) return static_cast<std::uint8_t>(0x80 + i);
    return '?';
}

// Decodes one UTF-8 character at text[at]: its length, or 0 when the bytes
// there are not well-formed UTF-8 (overlong forms and surrogates included).
unsigned decodeUtf8(const unsigned char* text, std::size_t at, std::size_t size, char32_t& character) {
    const unsigned char lead = text[at];
    unsigned length;
    char32_t minimum;
    if (lead < 0x80) {
        character = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, character = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, character = lead & 0x07;
    } else {
        return 0;
    }
    if (size - at < length) return 0;
    for (unsigned i = 1; i < length; ++i) {
        if ((text[at + i] & 0xC0) != 0x80) return 0;
        character = (character << 6) | (text[at + i] & 0x3F);
    }
    if (character < minimum || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

bool isUtf8(const unsigned char* text, std::size_t size) {
    char32_t character;
    for (std::size_t at = 0; at < size;) {
        unsigned length = decodeUtf8(text, at, size, character);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

char32_t windows1252Character(std::uint8_t byte) {
    if (byte < 0x80 || byte >= 0xA0) return byte;
    const char16_t character = kWindows1252High[byte - 0x80];
    return character != 0 ? character : byte;
}

void PalmHeader::setName(const char* text) {
    std::memset(name, 0, kNameSize);
    if (!text) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const std::size_t size = std::strlen(text);
    // A title that is not UTF-8 is taken to be in the code page already.
    const bool utf8 = isUtf8(bytes, size);
    unsigned stored = 0;
    for (std::size_t at = 0; at < size && stored < kNameSize - 1;) {
        char32_t character = bytes[at];
        at += utf8 ? decodeUtf8(bytes, at, size, character) : 1;
        name[stored++] = utf8 ? toWindows1252(character) : static_cast<std::uint8_t>(character);
    }
}

}  // namespace rtfqdoc
