#pragma once
#include <cstddef>
#include <cstdint>

#include "io/InputStream.h"

namespace rtfqdoc {

// A chunked byte reader with a 32-entry push-back stack. Bytes come straight
// out of the source's chunks; readers on hot paths scan the current chunk in
// place through chunkCursor, chunkLeft and advance.
class PushbackReader {
public:
    static constexpr unsigned kStackSize = 32;

    explicit PushbackReader(InputStream& input) : source_(&input) {}
    virtual ~PushbackReader() = default;

    // The next byte 0..255, or -1 once the source is exhausted (and on every
    // later call).
    int next() {
        if (depth_ > 0) return stack_[--depth_];
        if (position_ == length_) {
            before_ += length_;
            position_ = 0;
            if (source_->readChunk(chunk_, length_) == 0) return -1;
        }
        return chunk_[position_++];
    }

    // Makes the byte just taken the next one again. Inside a chunk the chunk
    // byte is re-read and value is not stored; at a chunk start value goes on
    // the stack, and is dropped silently when the stack is full.
    void pushBack(int value) {
        if (position_ > 0) {
            --position_;
        } else if (depth_ < kStackSize) {
            stack_[depth_++] = value;
        }
    }

    // The bytes of the current chunk not yet taken, starting at
    // chunkCursor(). None while a pushed-back value waits, since that value
    // comes first; none either once the chunk is used up (next() fetches the
    // following one).
    std::size_t chunkLeft() const { return depth_ > 0 ? 0 : length_ - position_; }
    const std::uint8_t* chunkCursor() const { return chunk_ + position_; }
    // Takes count of the chunkLeft() bytes at once.
    void advance(std::size_t count) { position_ += static_cast<unsigned>(count); }

    // How many bytes have been taken from the source so far, less those
    // pushed back: the offset of the next byte next() returns. Says where a
    // reader that stopped on bad input stopped.
    std::uint64_t offset() const { return before_ + position_ - depth_; }

    // The stream the chunks come from, for readers that take whole chunks
    // themselves and never read through next().
    InputStream& stream() const { return *source_; }

private:
    InputStream* source_;
    const std::uint8_t* chunk_ = nullptr;
    unsigned length_ = 0;
    unsigned position_ = 0;
    int stack_[kStackSize] = {};
    unsigned depth_ = 0;
    std::uint64_t before_ = 0;  // bytes of the chunks before the current one
};

}  // namespace rtfqdoc
