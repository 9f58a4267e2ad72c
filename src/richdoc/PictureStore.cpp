/*
 * Stores each distinct picture once and numbers it in the order of first add. add hashes the
 * identifier (or the data when there is none) into a key, probes the slot table by the key's high
 * half, and confirms a hit against the stored entry. A miss copies identifier and data side by
 * side into bytes_ and appends an Entry. releaseBefore frees the chunks of leading pictures and
 * hides them from later lookups.
 */
#include "richdoc/PictureStore.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace rtfqdoc {

std::uint64_t PictureStore::keyOf(std::string_view uniqueId, std::string_view data) {
    const std::size_t named = std::hash<std::string_view>{}(uniqueId.empty() ? data : uniqueId);
    // The data size is mixed in so that pictures sharing an identifier but differing in length
    // tend to get different keys; matches still checks the length.
    return static_cast<std::uint64_t>(named) * 0x9E3779B97F4A7C15u ^ data.size();
}

bool PictureStore::matches(const Entry& entry, std::string_view uniqueId, std::string_view data) const {
    if (entry.length != data.size()) return false;
    const char* bytes = bytesOf(entry);
    if (std::string_view(bytes, entry.idLength) != uniqueId) return false;
    // With an identifier, equal identifier and length decide; only pictures without one compare
    // their bytes.
    return !uniqueId.empty() || std::string_view(bytes + entry.idLength, entry.length) == data;
}

std::size_t PictureStore::add(std::string_view uniqueId, std::string_view data, bool& added) {
    const std::uint64_t key = keyOf(uniqueId, data);
    const std::uint64_t high = key & ~std::uint64_t{0xFFFFFFFF};
    added = false;
    if (!slots_.empty()) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = key & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
            // A slot holds only the key's high half, so this comparison skips most other pictures
            // before any entry is read.
            if ((slots_[slot] & ~std::uint64_t{0xFFFFFFFF}) != high) continue;
            const std::size_t number = (slots_[slot] & 0xFFFFFFFF) - 1;
            // Released numbers are skipped, so a picture given up gets a new entry when added
            // again.
            if (number >= releasedNumbers_ && entries_[number].key == key && matches(entries_[number], uniqueId, data))
                return number;
        }
    }
    entries_.push_back(
        {keep(uniqueId, data), key, static_cast<std::uint32_t>(uniqueId.size()), static_cast<std::uint32_t>(data.size())});
    added = true;
    // Grows once the table would pass three quarters full, and grow places every entry, the new
    // one included. Example: the first add on an empty table gives 4 > 0, so 64 slots; the 49th
    // entry gives 196 > 192, so 128 slots.
    if (4 * entries_.size() > 3 * slots_.size())
        grow();
    else
        place(key, entries_.size() - 1);
    return entries_.size() - 1;
}

void PictureStore::place(std::uint64_t key, std::size_t number) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = key & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = slotOf(key, number);
}

std::size_t PictureStore::keep(std::string_view uniqueId, std::string_view data) {
    const std::size_t size = uniqueId.size() + data.size();
    const std::size_t offset = bytes_.place(size);
    // An empty picture has nothing to copy; bytesOf never reads its offset.
    if (size == 0) return offset;
    char* at = reinterpret_cast<char*>(bytes_.at(offset));
    if (!uniqueId.empty()) std::memcpy(at, uniqueId.data(), uniqueId.size());
    if (!data.empty()) std::memcpy(at + uniqueId.size(), data.data(), data.size());
    return offset;
}

void PictureStore::releaseBefore(std::size_t number) {
    // max keeps the released count from shrinking when a smaller number comes later.
    releasedNumbers_ = std::max(releasedNumbers_, number);
    // Pictures lie in the order of their numbers: the chunks before the
    // first picture kept hold only pictures given up.
    bytes_.releaseBefore(releasedNumbers_ < entries_.size() ? entries_[releasedNumbers_].offset : bytes_.size());
}

void PictureStore::grow() {
    // Released entries are placed again too; add skips them by their number.
    slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), 0);
    for (std::size_t number = 0; number < entries_.size(); ++number) place(entries_[number].key, number);
}

}  // namespace rtfqdoc
