#pragma once
#include <cstddef>
#include <cstdint>

// PalmDOC compression of one record: pure functions over byte spans, knowing
// nothing of records or databases. Nothing is read outside [input,
// input + length) or written outside [output, output + capacity).
namespace rtfqdoc {

// The largest output of palmdocCompress for n input bytes (every byte
// escaped as a two-byte pair before the merge pass).
constexpr std::size_t palmdocCompressBound(std::size_t n) { return 2 * n; }

// Compresses length >= 1 bytes into output, which must hold
// palmdocCompressBound(length) bytes, and returns the compressed length. The
// bytes are exactly those of the reference forward-scan compressor: the
// longest match of 3..10 bytes within the last 2047 bytes, the farthest back
// among equals, the last input byte never inside a back-reference, spaces
// folded into the next byte 0x40..0x7F, escaped literals merged into runs of
// up to 8. Returns 0 for length 0.
std::size_t palmdocCompress(const std::uint8_t* input, std::size_t length, std::uint8_t* output);

// Decompresses length bytes into output, writing at most limit bytes.
// Returns the decompressed length, or -1 when the data is empty, would
// expand beyond limit, holds a token cut short, or refers back before the
// start of the output or at distance 0 (which would copy bytes not yet
// written). Bytes between the returned length and limit may be overwritten
// even on success; on failure output holds garbage up to limit bytes.
std::ptrdiff_t palmdocDecompress(const std::uint8_t* input, std::size_t length, std::uint8_t* output,
                                 std::size_t limit);

}  // namespace rtfqdoc
