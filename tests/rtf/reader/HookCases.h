#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <string>

#include "support/RecordingReader.h"

namespace rtfqdoc::test {

// One RTF snippet and the hooks it must raise, one per line, each line
// ending with a line feed. code is the expected error code (0: Read must
// answer true with error code 0).
struct HookCase {
    const char* name;
    std::string rtf;
    std::string hooks;
    int code = 0;
};

// Chunk sizes every case is read with: one chunk, and chunks small enough
// to split every control word, escape and entry.
inline constexpr std::size_t kChunkSizes[] = {0, 1, 3};

inline void expectHooks(std::span<const HookCase> cases) {
    for (const HookCase& c : cases) {
        for (std::size_t chunkSize : kChunkSizes) {
            SCOPED_TRACE(::testing::Message() << c.name << " (chunk size " << chunkSize << ")");
            const RecordedRead read = recordRead(c.rtf, chunkSize);
            EXPECT_EQ(read.hooks(), c.hooks);
            EXPECT_EQ(read.errorCode, c.code);
            EXPECT_EQ(read.result, c.code == 0);
        }
    }
}

}  // namespace rtfqdoc::test
