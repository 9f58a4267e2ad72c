#pragma once
#include <cstddef>
#include <cstdint>

#include "pdb/PalmDocWords.h"

namespace rtfqdoc {

// Writes the compressor's tokens: literals by the literal rules (a space
// waits for the next byte, which it may fold into a one-byte pair), and
// back-references. Escaped literals are merged into runs of up to 8 as they
// are written, so the output is already what the merge pass over a token
// stream of single escapes would make: a run stays open only while nothing
// but escaped literals follows it. Writes at most two bytes per input byte
// consumed, so palmdocCompressBound(n) bytes of output always suffice.
class PalmDocTokenWriter {
public:
    explicit PalmDocTokenWriter(std::uint8_t* output) : out_(output), begin_(output) {}

    void literal(std::uint8_t c) {
        if (spacePending_) {
            spacePending_ = false;
            if (c >= 0x40 && c <= 0x7F) {
                plain(c ^ 0x80);
                return;
            }
            plain(0x20);
        } else if (c == 0x20) {
            spacePending_ = true;
            return;
        }
        if ((c >= 0x01 && c <= 0x08) || c >= 0x80)
            escaped(c);
        else
            plain(c);
    }

    void backReference(std::size_t distance, std::size_t length) {
        flushSpace();
        const unsigned value = 0x8000u + 8u * static_cast<unsigned>(distance) +
                               static_cast<unsigned>(length - palmdoc::kMinMatch);
        out_[0] = static_cast<std::uint8_t>(value >> 8);
        out_[1] = static_cast<std::uint8_t>(value);
        out_ += 2;
        run_ = nullptr;
    }

    // Writes a space still pending and returns the length of the output.
    std::size_t finish() {
        flushSpace();
        return static_cast<std::size_t>(out_ - begin_);
    }

private:
    void flushSpace() {
        if (spacePending_) {
            spacePending_ = false;
            plain(0x20);
        }
    }
    void plain(std::uint8_t c) {
        *out_++ = c;
        run_ = nullptr;
    }
    void escaped(std::uint8_t c) {
        if (run_ && *run_ < palmdoc::kMaxRun) {
            ++*run_;
        } else {
            run_ = out_;
            *out_++ = 1;
        }
        *out_++ = c;
    }

    std::uint8_t* out_;
    std::uint8_t* begin_;
    std::uint8_t* run_ = nullptr;
    bool spacePending_ = false;
};

}  // namespace rtfqdoc
