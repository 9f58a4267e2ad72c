#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace rtfqdoc::test {

// Bytes as one line of text: printable ASCII stays, anything else (line
// breaks, tabs, bytes from 0x7F) becomes \xHH.
inline std::string printable(const void* data, std::size_t length) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = bytes[i];
        if (b >= 0x20 && b < 0x7F) {
            text += static_cast<char>(b);
        } else {
            text += "\\x";
            text += digits[b >> 4];
            text += digits[b & 15];
        }
    }
    return text;
}

inline std::string printable(const std::string& text) { return printable(text.data(), text.size()); }

// Bytes as space-separated hexadecimal pairs.
inline std::string hexBytes(const void* data, std::size_t length) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        if (i) text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

}  // namespace rtfqdoc::test
