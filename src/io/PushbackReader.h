#pragma once
#include <cstdint>

#include "io/InputStream.h"

namespace rtfqdoc {

// A chunked byte reader with a 32-entry push-back stack. Bytes come straight
// out of the source's chunks; the fields are public because readers step
// through the chunk directly on hot paths.
class PushbackReader {
public:
    static constexpr unsigned kStackSize = 32;

    explicit PushbackReader(InputStream& input) : source(&input) {}
    virtual ~PushbackReader() = default;

    // The next byte 0..255, or -1 once the source is exhausted (and on every
    // later call).
    int next() {
        if (depth > 0) return stack[--depth];
        if (position == length) {
            position = 0;
            if (source->readChunk(chunk, length) == 0) return -1;
        }
        return chunk[position++];
    }

    // Makes the byte just taken the next one again. Inside a chunk the chunk
    // byte is re-read and value is not stored; at a chunk start value goes on
    // the stack, and is dropped silently when the stack is full.
    void pushBack(int value) {
        if (position > 0) {
            --position;
        } else if (depth < kStackSize) {
            stack[depth++] = value;
        }
    }

    InputStream* source;
    const std::uint8_t* chunk = nullptr;
    unsigned length = 0;
    unsigned position = 0;
    int stack[kStackSize] = {};
    unsigned depth = 0;
};

}  // namespace rtfqdoc
