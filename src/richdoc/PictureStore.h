#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "io/ChunkedBytes.h"

namespace rtfqdoc {

// The distinct pictures of a document, numbered from 0 in the order first
// added. Pictures with an identifier are told apart by it and their length,
// the others by their bytes. Pictures are packed side by side into shared
// 64 KiB chunks, one longer than a quarter chunk in a block of its own, and
// found through one open-addressed table of numbers: a document of tens of
// thousands of tiny pictures costs no allocation per picture, and memory
// close to their bytes.
class PictureStore {
public:
    struct Picture {
        std::string_view uniqueId;
        std::string_view data;
    };

    // The number of the picture with this identifier ("" for none) and data,
    // added first when it is new; added reports which.
    std::size_t add(std::string_view uniqueId, std::string_view data, bool& added);
    std::size_t size() const { return entries_.size(); }
    // A picture not released yet.
    Picture operator[](std::size_t number) const {
        const Entry& entry = entries_[number];
        const char* bytes = bytesOf(entry);
        return {{bytes, entry.idLength}, {bytes + entry.idLength, entry.length}};
    }
    // Gives up the pictures numbered below number, freeing their memory as
    // far as no later picture shares it: a writer that has passed them hands
    // the memory on to what it writes. They may not be read afterwards, and
    // add no longer finds them (the same picture added again gets a new
    // number).
    void releaseBefore(std::size_t number);

private:
    // Identifiers and data are each shorter than 4 GiB (the data's length
    // comes as 32 bits, an identifier is at most 255 bytes).
    struct Entry {
        std::size_t offset;  // of the identifier, then the data, in bytes_
        std::uint64_t key;
        std::uint32_t idLength;
        std::uint32_t length;
    };

    static std::uint64_t keyOf(std::string_view uniqueId, std::string_view data);
    static std::uint64_t slotOf(std::uint64_t key, std::size_t number) {
        return (key & ~std::uint64_t{0xFFFFFFFF}) | (number + 1);
    }
    const char* bytesOf(const Entry& entry) const {
        // An empty picture has no place of its own to point into.
        if (entry.idLength == 0 && entry.length == 0) return "";
        return reinterpret_cast<const char*>(bytes_.at(entry.offset));
    }
    bool matches(const Entry& entry, std::string_view uniqueId, std::string_view data) const;
    void place(std::uint64_t key, std::size_t number);
    std::size_t keep(std::string_view uniqueId, std::string_view data);
    void grow();

    std::vector<Entry> entries_;
    // By key: the key's high half over the picture number + 1 (numbers stay
    // far below 2^32 - 1: their entries alone would take 100 GB), 0 for a free
    // slot; a power of two long, at most three quarters full. A probe reads
    // only this table: the pictures themselves are looked at once the halves
    // agree, so a new picture costs no scattered reads.
    std::vector<std::uint64_t> slots_;
    ChunkedBytes<> bytes_;
    std::size_t releasedNumbers_ = 0;  // pictures [0, releasedNumbers_) are given up
};

}  // namespace rtfqdoc
