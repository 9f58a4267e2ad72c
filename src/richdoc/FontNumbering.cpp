#include "richdoc/FontNumbering.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace rtfqdoc {

namespace {

// Name offsets are 32 bits.
bool namesHoldMore(std::size_t held, std::size_t length) {
    return held + length + 1 <= std::numeric_limits<std::uint32_t>::max();
}

}  // namespace

void FontNumbering::beginTable() {
    // Runs collected so far may name the fonts that have a number (a file
    // holding two documents has two font tables): their names stay under
    // that number.
    for (const Entry& font : fonts_) {
        if (!font.used()) continue;
        const std::string name = nameAt(names_, font.nameOffset);
        if (!namesHoldMore(replacedNames_.size(), name.size())) continue;
        replacedNamesSize_ += name.size() + 1;
        replacedFonts_.push_back(Entry{static_cast<std::uint32_t>(replacedNames_.size()), font.number});
        replacedNames_.insert(replacedNames_.end(), name.c_str(), name.c_str() + name.size() + 1);
    }
    // Swapped out rather than cleared: a flood of fonts gives its blocks back.
    std::deque<Entry>().swap(fonts_);
    Names().swap(names_);
}

void FontNumbering::add(std::string_view name) {
    if (!namesHoldMore(names_.size(), name.size())) return;
    fonts_.push_back(Entry{static_cast<std::uint32_t>(names_.size()), -1});
    names_.insert(names_.end(), name.begin(), name.end());
    names_.push_back('\0');
}

int FontNumbering::use(std::size_t position) {
    if (position >= fonts_.size()) return -1;
    Entry& entry = fonts_[position];
    if (!entry.used()) {
        entry.number = nextNumber_++;
        namesSize_ += nameAt(names_, entry.nameOffset).size() + 1;
    }
    return entry.number;
}

bool FontNumbering::numberByPosition(FontMap& map) {
    std::iota(map.begin(), map.end(), std::uint8_t{0});
    bool renumbered = false;
    const std::size_t first = replacedFonts_.size();
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        const int number = static_cast<int>(first + i);
        // Runs of a font numbered past the byte already hold the first font.
        if (fonts_[i].used() && fonts_[i].number != number && fonts_[i].number <= kMaxRunFont) {
            map[static_cast<std::size_t>(fonts_[i].number)] = runFont(number);
            renumbered = true;
        }
        fonts_[i].number = number;
    }
    nextNumber_ = static_cast<int>(first + fonts_.size());
    namesSize_ = replacedNamesSize_ + names_.size();
    return renumbered;
}

std::string FontNumbering::nameAt(const Names& names, std::uint32_t offset) {
    std::string name;
    for (auto at = names.begin() + static_cast<std::ptrdiff_t>(offset); at != names.end() && *at != '\0'; ++at)
        name.push_back(*at);
    return name;
}

std::vector<std::string> FontNumbering::namesByNumber(std::size_t limit) const {
    // Numbers are given without gaps from 0: the fonts of replaced tables
    // hold the first ones, those of the current table follow. Placed by
    // number rather than sorted, so that a flood of fonts costs no sort.
    std::vector<std::string> names(std::min(limit, count()));
    auto place = [&names](const std::deque<Entry>& fonts, const Names& table) {
        for (const Entry& font : fonts)
            if (font.used() && static_cast<std::size_t>(font.number) < names.size())
                names[static_cast<std::size_t>(font.number)] = nameAt(table, font.nameOffset);
    };
    place(replacedFonts_, replacedNames_);
    place(fonts_, names_);
    return names;
}

}  // namespace rtfqdoc
