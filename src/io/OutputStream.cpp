/*
 * Gives OutputStream its defaults, each built on putByte: block and text writes, big-endian
 * numbers, and the category store.
 */
#include "io/OutputStream.h"

namespace rtfqdoc {

int OutputStream::writeBytes(const void* data, unsigned count) {
    if (count == 0) return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (unsigned i = 0; i < count; ++i)
        if (putByte(bytes[i]) == -1) return -1;
    return static_cast<int>(count);
}

int OutputStream::writeString(const char* text) {
    int written = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p, ++written)
        if (putByte(*p) == -1) return -1;
    return written;
}

bool OutputStream::setCategory(std::uint8_t category) {
    // Always accepted here, whatever the value.
    category_ = category;
    return true;
}

bool OutputStream::writeWord(std::uint16_t value) {
    return putByte(value >> 8) != -1 && putByte(value & 0xFF) != -1;
}

bool OutputStream::writeLong(std::uint32_t value) {
    // 0x12345678 goes out as 0x12, 0x34, 0x56, 0x78.
    for (int shift = 24; shift >= 0; shift -= 8)
        if (putByte((value >> shift) & 0xFF) == -1) return false;
    return true;
}

}  // namespace rtfqdoc
