/*
 * A VectorOutputStream that keeps only its first limit bytes and fails every write after them.
 * writeBytes and writeString both go through putByte, which checks the collected size first.
 */
#pragma once
#include "io/MemoryStreams.h"

namespace rtfqdoc::testing {

// Accepts the first limit bytes, then fails every write, as a full disk does.
class LimitedOutputStream : public VectorOutputStream {
public:
    explicit LimitedOutputStream(std::size_t limit) : limit_(limit) {}

    int putByte(int byte) override {
        if (bytes.size() >= limit_) return -1;
        return VectorOutputStream::putByte(byte);
    }
    int writeBytes(const void* data, unsigned count) override {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (unsigned i = 0; i < count; ++i) {
            // The bytes before the refused one stay stored, and the call reports -1 rather than a
            // partial count.
            if (putByte(p[i]) < 0) return -1;
        }
        return static_cast<int>(count);
    }
    int writeString(const char* text) override {
        int count = 0;
        for (; text[count]; ++count) {
            if (putByte(static_cast<unsigned char>(text[count])) < 0) return -1;
        }
        return count;
    }

private:
    std::size_t limit_;
};

}  // namespace rtfqdoc::testing
