#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace rtfqdoc {

// The fonts of a document's font tables and the numbers its runs name them
// by. Fonts are numbered from 0 in the order of first use, without gaps; a
// run holds the number in one byte (runFont). A later table replaces the
// earlier one for the fonts asked for from then on, while every font that
// already has a number keeps it and its name: runs collected before go on
// naming it.
//
// Fonts and names are kept in blocks (deques), never moved to grow: a flood
// of font entries costs a few bytes each beyond the names themselves, with
// no copies left behind. A name ends at its first zero byte.
class FontNumbering {
public:
    // The map numberByPosition gives: the font byte runs hold now, to the
    // one they must hold.
    using FontMap = std::array<std::uint8_t, 256>;

    // The font byte of a run in the font numbered number. Past the byte the
    // run names the document's first font instead: its low byte would name
    // some other font.
    static std::uint8_t runFont(int number) {
        return number <= kMaxRunFont ? static_cast<std::uint8_t>(number) : 0;
    }

    // Starts a new table. Fonts already numbered keep their numbers and
    // names; the fonts of the new table are numbered after them.
    void beginTable();
    // The next font of the current table. Names are held with 32-bit
    // offsets: a table past 4 GB of names takes no more fonts.
    void add(std::string_view name);
    // Fonts in the current table.
    std::size_t tableSize() const { return fonts_.size(); }
    // The number of the font at position in the current table, numbering it
    // on its first use; -1 for a position outside the table.
    int use(std::size_t position);
    // Numbers every font of the current table by its position, after the
    // fonts of replaced tables, so that a style sheet's font numbers hold.
    // Fonts used before keep their names but move: map (filled with the
    // identity first) takes the font byte of each to its new one. True when
    // any byte changes.
    bool numberByPosition(FontMap& map);
    // Whether fonts of a replaced table have numbers: the fonts of the
    // current table then hold none of the bytes that runs made before it
    // hold.
    bool hasReplacedFonts() const { return !replacedFonts_.empty(); }

    // Fonts that have a number: numbers 0 to count() - 1.
    std::size_t count() const { return static_cast<std::size_t>(nextNumber_); }
    // The names of the fonts with numbers below limit, by number.
    std::vector<std::string> namesByNumber(std::size_t limit) const;
    // The bytes the names of the numbered fonts take, a zero byte each.
    std::uint64_t namesSize() const { return namesSize_; }

private:
    static constexpr int kMaxRunFont = 255;
    // A font of a table: where its name starts in the table's names, and its
    // number once used (-1 before).
    struct Entry {
        std::uint32_t nameOffset = 0;
        std::int32_t number = -1;
        bool used() const { return number >= 0; }
    };
    using Names = std::deque<char>;
    static std::string nameAt(const Names& names, std::uint32_t offset);

    std::deque<Entry> fonts_;
    // The names of the current table's fonts, each followed by a zero byte.
    Names names_;
    // Fonts of earlier tables that have a number, their names in
    // replacedNames_.
    std::deque<Entry> replacedFonts_;
    Names replacedNames_;
    int nextNumber_ = 0;
    std::uint64_t namesSize_ = 0;
    std::uint64_t replacedNamesSize_ = 0;
};

}  // namespace rtfqdoc
