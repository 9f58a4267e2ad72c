#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace rtfqdoc {

// A sequence of bytes kept in fixed chunks of ChunkSize bytes, allocated as
// the end reaches them. Bytes never move once stored, so growing copies
// nothing and a pointer into a chunk stays valid; the list of chunks is the
// only thing that grows, one pointer per chunk.
//
// It serves three shapes of store: a log read forward by offset (push,
// append, operator[], chunk, forEachPiece), a stack (push, pop, with reserve
// before a record that must not fail half-written), and an arena of items
// that are each read whole through one pointer (place, at). A reader that
// has passed a prefix gives its chunks back with releaseBefore.
//
// Memory is the most the store has held, rounded up to whole chunks, plus
// one pointer per chunk, whatever the pattern of calls: pop keeps its chunks
// for the next push, an item placed past a chunk's rest leaves less than a
// quarter chunk unused, and the rest a large item passes by is never
// written, so never touched.
template <std::size_t ChunkSize = 64 * 1024>
class ChunkedBytes {
public:
    static constexpr std::size_t kChunkSize = ChunkSize;

    ChunkedBytes() = default;
    ChunkedBytes(const ChunkedBytes&) = delete;
    ChunkedBytes& operator=(const ChunkedBytes&) = delete;

    // The offset the next byte goes to: every byte stored, and the rest of
    // the chunks that place skipped.
    std::size_t size() const { return reinterpret_cast<std::uintptr_t>(write_) - origin_; }
    bool empty() const { return size() == 0; }

    // Adds a byte at the end. Running out of memory throws std::bad_alloc
    // with the bytes unchanged.
    void push(std::uint8_t byte) {
        if (write_ == end_) advance();
        *write_++ = byte;
    }
    // Adds length bytes at the end, continuing into further chunks.
    void append(const void* data, std::size_t length) {
        const auto* from = static_cast<const std::uint8_t*>(data);
        while (length > 0) {
            if (write_ == end_) advance();
            const std::size_t size = std::min(length, static_cast<std::size_t>(end_ - write_));
            std::memcpy(write_, from, size);
            write_ += size;
            from += size;
            length -= size;
        }
    }
    // Makes sure that the next count bytes (at most a chunk) go in without
    // allocating: a record pushed after it cannot fail half-written.
    void reserve(std::size_t count) {
        if (static_cast<std::size_t>(end_ - write_) >= count) return;
        make(begin_ ? index_ + 1 : index_);
    }
    // Takes the last byte off the end, going back into the chunk before
    // when this one is used up; the chunks stay for the next push. Only when
    // not empty, and only over bytes put there by push or append.
    std::uint8_t pop() {
        if (write_ == begin_) retreat();
        return *--write_;
    }

    // The byte at offset, for bytes stored by push or append and not
    // released.
    std::uint8_t& operator[](std::size_t offset) { return chunks_[offset / ChunkSize][offset % ChunkSize]; }
    std::uint8_t operator[](std::size_t offset) const { return chunks_[offset / ChunkSize][offset % ChunkSize]; }
    // The start of chunk number index (offset / kChunkSize), for a reader
    // that walks a chunk without looking the chunk up for every byte.
    const std::uint8_t* chunk(std::size_t index) const { return chunks_[index].get(); }

    // Calls piece(data, size) for the bytes [offset, offset + length) in
    // order, once for each chunk they lie in; false as soon as piece returns
    // false, and when a range that is not empty reaches past the end or into
    // released chunks.
    template <class Piece>
    bool forEachPiece(std::size_t offset, std::size_t length, Piece piece) const {
        const std::size_t stored = size();
        if (offset > stored || length > stored - offset || offset < released_ * ChunkSize) return length == 0;
        while (length > 0) {
            const std::size_t within = offset % ChunkSize;
            const std::size_t size = std::min(length, ChunkSize - within);
            if (!piece(chunks_[offset / ChunkSize].get() + within, size)) return false;
            offset += size;
            length -= size;
        }
        return true;
    }

    // Room for an item of count bytes at the end, in one piece: in the
    // current chunk when it has the room, else from the start of the next.
    // An item longer than a quarter chunk gets a block of its own length
    // that takes the place of as many chunks as it spans: a shared chunk
    // would leave up to the item's length unused, and what a large item
    // passes by of the current chunk's rest is never touched. Returns the
    // offset the item starts at, for at(); items placed later start at or
    // after it.
    std::size_t place(std::size_t count) {
        if (count > ChunkSize / 4) return placeLarge(count);
        if (static_cast<std::size_t>(end_ - write_) < count) advance();
        write_ += count;
        return size() - count;
    }
    // The start of an item that place put at offset; only for an item of at
    // least one byte.
    std::uint8_t* at(std::size_t offset) { return chunks_[offset / ChunkSize].get() + offset % ChunkSize; }
    const std::uint8_t* at(std::size_t offset) const { return chunks_[offset / ChunkSize].get() + offset % ChunkSize; }

    // Frees the chunks that hold only bytes before offset; those bytes may
    // not be read afterwards, and pop may not reach them.
    void releaseBefore(std::size_t offset) {
        const std::size_t whole = std::min(offset, size()) / ChunkSize;
        for (; released_ < whole; ++released_) chunks_[released_].reset();
        // A full chunk at the end may have gone: the next byte starts a new
        // one.
        if (begin_ && index_ < released_) leave(released_);
    }

    // Forgets every byte; chunks still held are used again.
    void clear() {
        leave(0);
        released_ = 0;
    }

private:
    void make(std::size_t index) {
        if (index >= chunks_.size()) chunks_.resize(index + 1);
        if (!chunks_[index]) chunks_[index] = std::make_unique_for_overwrite<std::uint8_t[]>(ChunkSize);
    }
    void enter(std::size_t index, std::size_t offset) {
        index_ = index;
        begin_ = chunks_[index].get();
        origin_ = reinterpret_cast<std::uintptr_t>(begin_) - index * ChunkSize;
        write_ = begin_ + offset;
        end_ = begin_ + ChunkSize;
    }
    // No chunk open: the next byte goes to the start of chunk index.
    void leave(std::size_t index) {
        index_ = index;
        begin_ = write_ = end_ = nullptr;
        origin_ = std::uintptr_t{0} - index * ChunkSize;
    }
    void advance() {
        const std::size_t next = begin_ ? index_ + 1 : index_;
        make(next);
        enter(next, 0);
    }
    void retreat() { enter(index_ - 1, ChunkSize); }
    std::size_t placeLarge(std::size_t count) {
        const std::size_t first = (size() + ChunkSize - 1) / ChunkSize;
        const std::size_t spans = (count + ChunkSize - 1) / ChunkSize;
        if (first + spans > chunks_.size()) chunks_.resize(first + spans);
        auto block = std::make_unique_for_overwrite<std::uint8_t[]>(count);
        for (std::size_t i = first + 1; i < first + spans; ++i) chunks_[i].reset();
        chunks_[first] = std::move(block);
        leave(first + spans);
        return first * ChunkSize;
    }

    std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
    std::size_t released_ = 0;  // chunks [0, released_) are freed
    // The chunk bytes go to: write_ is the next byte in it, begin_ and end_
    // its bounds; all null when none is open and the next byte starts chunk
    // index_. origin_ is where offset 0 would lie were every chunk the one
    // open (wrapping), so that the size is one subtraction on the way to
    // every read.
    std::size_t index_ = 0;
    std::uintptr_t origin_ = 0;
    std::uint8_t* begin_ = nullptr;
    std::uint8_t* write_ = nullptr;
    std::uint8_t* end_ = nullptr;
};

}  // namespace rtfqdoc
