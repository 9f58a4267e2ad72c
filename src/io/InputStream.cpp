/*
 * Gives InputStream its default peek and block read, both built on getByte and ungetByte. It also
 * adds helpers that read big-endian numbers, or append or skip a counted number of bytes in
 * bounded blocks, each stopping at the first missing byte.
 */
#include "io/InputStream.h"

namespace rtfqdoc {

// At the end, getByte's -1 goes to ungetByte, which returns -1 for it, so peekByte needs no check
// of its own.
int InputStream::peekByte() { return ungetByte(getByte()); }

unsigned InputStream::readBytes(std::uint8_t* out, unsigned count) {
    unsigned done = 0;
    for (; done < count; ++done) {
        int byte = getByte();
        if (byte == -1) break;
        out[done] = static_cast<std::uint8_t>(byte);
    }
    return done;
}

namespace {
template <typename T>
bool readBigEndian(InputStream& stream, T& value, int bytes) {
    std::uint32_t result = 0;
    for (int i = 0; i < bytes; ++i) {
        int byte = stream.getByte();
        if (byte == -1) return false;
        // Bytes come most significant first: 0x12 then 0x34 gives 0x1234. result holds 32 bits, so
        // at most 4 bytes fit.
        result = (result << 8) | static_cast<std::uint32_t>(byte);
    }
    value = static_cast<T>(result);
    return true;
}
}  // namespace

bool readWord(InputStream& stream, std::uint16_t& value) { return readBigEndian(stream, value, 2); }
bool readLong(InputStream& stream, std::uint32_t& value) { return readBigEndian(stream, value, 4); }

namespace {
constexpr std::uint64_t kBlockSize = 65536;
}  // namespace

bool appendBytes(InputStream& stream, std::vector<std::uint8_t>& out, std::uint64_t count) {
    while (count > 0) {
        // The vector grows at most 65536 bytes beyond what was read. Bytes read before a shortfall
        // stay in out.
        auto block = static_cast<unsigned>(count < kBlockSize ? count : kBlockSize);
        std::size_t start = out.size();
        out.resize(start + block);
        unsigned got = stream.readBytes(out.data() + start, block);
        out.resize(start + got);
        if (got < block) return false;
        count -= got;
    }
    return true;
}

bool skipBytes(InputStream& stream, std::uint64_t count) {
    std::uint8_t buffer[4096];
    while (count > 0) {
        auto block = static_cast<unsigned>(count < sizeof buffer ? count : sizeof buffer);
        // A short block ends the skip with false. The bytes in that block that were read are still
        // consumed.
        if (stream.readBytes(buffer, block) < block) return false;
        count -= block;
    }
    return true;
}

}  // namespace rtfqdoc
