#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rtfqdoc {

// An exact, case-sensitive index over the keywords of a constant table, built
// at compile time. find answers what a search of the table in row order
// answers (the first row with the keyword, or -1), with one hash and
// usually one comparison instead of a comparison per row: keyword lookups
// run once per control word of the input.
template <std::size_t Slots>
class KeywordIndex {
    static_assert((Slots & (Slots - 1)) == 0, "a power of two");

public:
    // keywordOf(row) gives a row's keyword; rows with an empty keyword are
    // not indexed. The table must have fewer rows than Slots.
    template <class Rows, class KeywordOf>
    constexpr KeywordIndex(const Rows& rows, KeywordOf keywordOf) {
        int index = 0;
        for (const auto& row : rows) {
            const std::string_view keyword = keywordOf(row);
            if (!keyword.empty()) insert(keyword, index);
            ++index;
        }
    }

    constexpr int find(std::string_view keyword) const {
        for (std::size_t slot = hash(keyword) & (Slots - 1);; slot = (slot + 1) & (Slots - 1)) {
            if (rows_[slot] < 0) return -1;
            if (keys_[slot] == keyword) return rows_[slot];
        }
    }

private:
    static constexpr std::uint32_t hash(std::string_view keyword) {
        std::uint32_t h = 2166136261u;
        for (const char c : keyword) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h;
    }

    constexpr void insert(std::string_view keyword, int row) {
        std::size_t slot = hash(keyword) & (Slots - 1);
        for (; rows_[slot] >= 0; slot = (slot + 1) & (Slots - 1))
            if (keys_[slot] == keyword) return;  // a later duplicate: the first row wins
        keys_[slot] = keyword;
        rows_[slot] = static_cast<std::int16_t>(row);
    }

    std::array<std::string_view, Slots> keys_{};
    std::array<std::int16_t, Slots> rows_ = [] {
        std::array<std::int16_t, Slots> empty{};
        empty.fill(-1);
        return empty;
    }();
};

}  // namespace rtfqdoc
