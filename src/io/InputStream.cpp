#include "io/InputStream.h"

namespace rtfqdoc {

int InputStream::peekByte() { return ungetByte(getByte()); }

namespace {
template <typename T>
bool readBigEndian(InputStream& stream, T& value, int bytes) {
    std::uint32_t result = 0;
    for (int i = 0; i < bytes; ++i) {
        int byte = stream.getByte();
        if (byte == -1) return false;
        result = (result << 8) | static_cast<std::uint32_t>(byte);
    }
    value = static_cast<T>(result);
    return true;
}
}  // namespace

bool readWord(InputStream& stream, std::uint16_t& value) { return readBigEndian(stream, value, 2); }
bool readLong(InputStream& stream, std::uint32_t& value) { return readBigEndian(stream, value, 4); }

}  // namespace rtfqdoc
