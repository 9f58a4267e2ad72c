#include "io/ChunkedBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace rtfqdoc {
namespace {

// Small chunks, so that a few bytes cross several boundaries.
using Bytes = ChunkedBytes<16>;

std::string contents(const Bytes& bytes, std::size_t from = 0) {
    std::string all;
    const bool whole = bytes.forEachPiece(from, bytes.size() - from, [&all](const std::uint8_t* data, std::size_t size) {
        all.append(reinterpret_cast<const char*>(data), size);
        return true;
    });
    EXPECT_TRUE(whole);
    return all;
}

// Runs a script against the store and against a string that does the same
// thing plainly: "a17" appends 17 bytes, "u5" pushes 5 one at a time, "o9"
// pops 9 and checks that they come back last in first out, "c" clears.
void run(const std::string& script, Bytes& bytes, std::string& model) {
    std::uint8_t next = 0;
    for (std::size_t i = 0; i < script.size();) {
        const char op = script[i++];
        std::size_t count = 0;
        while (i < script.size() && script[i] >= '0' && script[i] <= '9') count = count * 10 + (script[i++] - '0');
        if (op == 'a') {
            std::string piece;
            for (std::size_t k = 0; k < count; ++k) piece.push_back(static_cast<char>(next++));
            bytes.append(piece.data(), piece.size());
            model += piece;
        } else if (op == 'u') {
            for (std::size_t k = 0; k < count; ++k, ++next) {
                bytes.push(next);
                model.push_back(static_cast<char>(next));
            }
        } else if (op == 'o') {
            for (std::size_t k = 0; k < count; ++k) {
                ASSERT_EQ(bytes.pop(), static_cast<std::uint8_t>(model.back())) << script << " at pop " << k;
                model.pop_back();
            }
        } else if (op == 'c') {
            bytes.clear();
            model.clear();
        } else {
            FAIL() << "bad script " << script;
        }
    }
}

TEST(ChunkedBytesTest, HoldsWhatAPlainStringHoldsAcrossChunkBoundaries) {
    const char* const scripts[] = {
        "a16",              // exactly one chunk
        "a17",              // one byte into the second
        "a5a11a1",          // pieces that end on the boundary
        "a100",             // one append over six chunks
        "u33",              // pushes over two boundaries
        "u16o1u1",          // pop and push on the boundary
        "u17o1o1u3",        // pop back across a boundary, then forward again
        "u40o40u20",        // pop to empty, then reuse the chunks
        "a50o35a2o17u30",   // a stack that grows and shrinks across chunks
        "a40cu3",           // reuse after clear
        "a40co0a33o20a5",  // and a stack after clear
    };
    for (const char* script : scripts) {
        Bytes bytes;
        std::string model;
        run(script, bytes, model);
        EXPECT_EQ(bytes.size(), model.size()) << script;
        EXPECT_EQ(contents(bytes), model) << script;
        for (std::size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(bytes[i], static_cast<std::uint8_t>(model[i])) << script << " at " << i;
    }
}

TEST(ChunkedBytesTest, PiecesFollowTheChunksAndStopAtTheEnd) {
    Bytes bytes;
    std::string model;
    run("a40", bytes, model);
    std::vector<std::size_t> sizes;
    EXPECT_TRUE(bytes.forEachPiece(10, 25, [&sizes](const std::uint8_t*, std::size_t size) {
        sizes.push_back(size);
        return true;
    }));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{6, 16, 3}));
    const auto any = [](const std::uint8_t*, std::size_t) { return true; };
    EXPECT_TRUE(bytes.forEachPiece(40, 0, any));
    EXPECT_FALSE(bytes.forEachPiece(30, 11, any));  // one byte past the end
    EXPECT_FALSE(bytes.forEachPiece(41, 1, any));
    int calls = 0;
    EXPECT_FALSE(bytes.forEachPiece(0, 40, [&calls](const std::uint8_t*, std::size_t) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

TEST(ChunkedBytesTest, ReleasedChunksCannotBeReadAndTheEndGoesOn) {
    Bytes bytes;
    std::string model;
    run("a48", bytes, model);  // three full chunks
    bytes.releaseBefore(20);   // frees only the first
    const auto any = [](const std::uint8_t*, std::size_t) { return true; };
    EXPECT_FALSE(bytes.forEachPiece(15, 2, any));
    EXPECT_EQ(contents(bytes, 16), model.substr(16));

    bytes.releaseBefore(48);  // every chunk, the full one at the end too
    EXPECT_EQ(bytes.size(), 48u);
    EXPECT_FALSE(bytes.forEachPiece(47, 1, any));
    run("a20", bytes, model);
    EXPECT_EQ(bytes.size(), 68u);
    EXPECT_EQ(contents(bytes, 48), model.substr(48));

    bytes.releaseBefore(1000);  // past the end: only whole chunks go
    EXPECT_EQ(contents(bytes, 64), model.substr(64));
}

TEST(ChunkedBytesTest, PlacedItemsStayWholeAndAreFoundByTheirOffset) {
    struct Item {
        std::size_t size;
        std::size_t offset;  // expected: past a chunk's rest when it has no room
    };
    // Up to a quarter chunk (4 bytes) shares chunks, and starts the next
    // when the rest is too short; longer items take the place of the chunks
    // they span, from the next boundary on.
    const Item items[] = {{3, 0},  {4, 3},   {10, 16}, {4, 32},  {40, 48}, {3, 96},
                          {0, 99}, {4, 99},  {4, 103}, {4, 107}, {4, 112}};
    Bytes bytes;
    std::vector<std::string> written;
    for (std::size_t n = 0; n < std::size(items); ++n) {
        const std::size_t offset = bytes.place(items[n].size);
        EXPECT_EQ(offset, items[n].offset) << "item " << n;
        std::string item;
        for (std::size_t k = 0; k < items[n].size; ++k) item.push_back(static_cast<char>('a' + n + k));
        if (!item.empty()) std::copy(item.begin(), item.end(), bytes.at(offset));
        written.push_back(item);
    }
    for (std::size_t n = 0; n < std::size(items); ++n) {
        if (items[n].size == 0) continue;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.at(items[n].offset)), items[n].size), written[n])
            << "item " << n;
    }
    EXPECT_EQ(bytes.size(), 116u);

    // The large item goes with the chunks it took the place of.
    bytes.releaseBefore(96);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.at(96)), 3), written[5]);
}

}  // namespace
}  // namespace rtfqdoc
