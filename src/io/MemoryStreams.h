/*
 * Gives in-memory ends for the stream interfaces. VectorOutputStream collects written bytes in a
 * public vector. MemoryInputStream reads a borrowed buffer that must outlive it. All its reads
 * share one position_ and set ended_ once a read comes up short, which is what atEnd() reports.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "io/InputStream.h"
#include "io/OutputStream.h"

namespace rtfqdoc {

// An OutputStream that appends to a byte vector it owns. Never fails.
class VectorOutputStream : public OutputStream {
public:
    int putByte(int byte) override {
        // The cast keeps the low 8 bits, the same value that is returned.
        bytes.push_back(static_cast<std::uint8_t>(byte));
        return byte & 0xFF;
    }
    int writeBytes(const void* data, unsigned count) override {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
        return static_cast<int>(count);
    }
    // In one append: the RTF writer sends every keyword through here.
    int writeString(const char* text) override {
        return writeBytes(text, static_cast<unsigned>(std::strlen(text)));
    }
    int flush() override { return 0; }
    std::string str() const { return std::string(bytes.begin(), bytes.end()); }

    std::vector<std::uint8_t> bytes;
};

// An InputStream over borrowed bytes, delivered as one chunk (or in chunks of
// chunkSize bytes when given, to exercise chunk boundaries).
class MemoryInputStream : public InputStream {
public:
    MemoryInputStream(const void* data, std::size_t size, std::size_t chunkSize = 0)
        : data_(static_cast<const std::uint8_t*>(data)), size_(size),
          chunkSize_(chunkSize ? chunkSize : (size ? size : 1)) {}
    explicit MemoryInputStream(const std::string& text, std::size_t chunkSize = 0)
        : MemoryInputStream(text.data(), text.size(), chunkSize) {}

    int getByte() override {
        if (position_ >= size_) { ended_ = true; return -1; }
        return data_[position_++];
    }
    int ungetByte(int byte) override {
        // Only steps position_ back, so the byte read again is the one at that place in the
        // buffer, not the value given.
        if (byte < 0 || position_ == 0) return -1;
        --position_;
        return byte & 0xFF;
    }
    unsigned readChunk(const std::uint8_t*& data, unsigned& length) override {
        std::size_t left = size_ - position_;
        // Example: 10 bytes with chunkSize 4 come as 4, 4, 2, then 0, and that last call sets
        // ended_.
        length = static_cast<unsigned>(left < chunkSize_ ? left : chunkSize_);
        data = data_ + position_;
        position_ += length;
        if (length == 0) ended_ = true;
        return length;
    }
    // Clears ended_ too, so atEnd() is false again until a read runs short.
    void rewind() override { position_ = 0; ended_ = false; }
    unsigned readBytes(std::uint8_t* out, unsigned count) override {
        std::size_t left = size_ - position_;
        std::size_t n = count < left ? count : left;
        if (n) std::memcpy(out, data_ + position_, n);
        position_ += n;
        // ended_ is set only by a read that comes up short. Reading exactly up to the last byte
        // leaves atEnd() false until the next read.
        if (n < count) ended_ = true;
        return static_cast<unsigned>(n);
    }
    bool atEnd() override { return ended_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t chunkSize_;
    std::size_t position_ = 0;
    bool ended_ = false;
};

}  // namespace rtfqdoc
