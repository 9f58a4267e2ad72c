#include "rtf/reader/WordIndex.h"

#include <cstddef>
#include <iterator>
#include <string_view>

#include "rtf/SpecialChars.h"
#include "rtf/reader/PropertyTables.h"

namespace rtfqdoc {

constexpr DestinationWord kDestinations[] = {
    {"par", Destination::Paragraph},       {"line", Destination::Paragraph},
    {"trowd", Destination::Row},           {"row", Destination::Row},
    {"sect", Destination::Section},        {"cell", Destination::Cell},
    // A nested table's cells are cells of the row that holds them; its row
    // ends inside \*\nesttableprops, which is skipped.
    {"nestcell", Destination::Cell},
    // Breaks and spaces that separate words: dropped, they would glue the
    // words on both sides together. The document has no columns and no line
    // breaks within a paragraph.
    {"column", Destination::Paragraph},    {"softline", Destination::Paragraph},
    {"softcol", Destination::Paragraph},   {"emspace", Destination::Space},
    {"enspace", Destination::Space},       {"qmspace", Destination::Space},
    // A backslash before a line break ends a paragraph, as \par does: how
    // macOS TextEdit writes every paragraph. After a carriage return, a line
    // feed is only an ignored byte again.
    {"\n", Destination::Paragraph},       {"\r", Destination::Paragraph},
    {"fonttbl", Destination::FontTable},   {"colortbl", Destination::ColorTable},
    {"stylesheet", Destination::StyleSheet}, {"info", Destination::Info},
    {"pict", Destination::Picture},        {"*", Destination::Star},
    {"nonshppict", Destination::PictureFallback},
    {"author", Destination::Skipped},      {"buptim", Destination::Skipped},
    {"comment", Destination::Skipped},     {"creatim", Destination::Skipped},
    {"doccomm", Destination::Skipped},     {"footer", Destination::Skipped},
    {"footerf", Destination::Skipped},     {"footerl", Destination::Skipped},
    {"footerr", Destination::Skipped},     {"footnote", Destination::Skipped},
    {"ftncn", Destination::Skipped},       {"ftnsep", Destination::Skipped},
    {"ftnsepc", Destination::Skipped},     {"header", Destination::Skipped},
    {"headerf", Destination::Skipped},     {"headerl", Destination::Skipped},
    {"headerr", Destination::Skipped},     {"keywords", Destination::Skipped},
    {"operator", Destination::Skipped},    {"printim", Destination::Skipped},
    {"privatel", Destination::Skipped},    {"revtim", Destination::Skipped},
    {"rxe", Destination::Skipped},         {"subject", Destination::Skipped},
    {"tc", Destination::Skipped},          {"txe", Destination::Skipped},
    {"xe", Destination::Skipped},
};

namespace {

class WordIndex {
public:
    WordIndex() {
        add("'", {WordKind::HexEscape, 0});
        // The ANSI and Mac tables name the same words in the same rows.
        for (std::uint8_t row = 0; kAnsiSpecialChars[row].keyword; ++row)
            add(kAnsiSpecialChars[row].keyword, {WordKind::Special, row});
        add("bin", {WordKind::Bin, 0});
        for (std::uint8_t row = 0; row < std::size(kControlWords); ++row)
            add(kControlWords[row].keyword, {WordKind::Property, row});
        for (std::uint8_t row = 0; row < std::size(kDestinations); ++row)
            add(kDestinations[row].keyword, {WordKind::Destination, row});
        add("page", {WordKind::Page, 0});
        add("u", {WordKind::Unicode, 0});
    }

    WordAction find(const NameKey& name) const {
        if (name.length == 0 || name.length > NameKey::kBytes) return {};
        for (std::size_t slot = hash(name);; slot = (slot + 1) & (kSlots - 1)) {
            const Slot& entry = slots_[slot];
            if (entry.action.kind == WordKind::Unknown) return {};
            if (entry.name == name) return entry.action;
        }
    }

private:
    static constexpr std::size_t kSlots = 256;

    struct Slot {
        NameKey name;
        WordAction action;
    };

    static std::size_t hash(const NameKey& name) {
        const std::uint64_t mixed = (name.low ^ (name.high * 0x9E3779B97F4A7C15u) ^ name.length) * 0xFF51AFD7ED558CCDu;
        return static_cast<std::size_t>(mixed >> 56);  // kSlots is 2^8
    }

    // A keyword already present keeps its first action, as asking the sets
    // in turn would.
    void add(std::string_view keyword, WordAction action) {
        const NameKey name = NameKey::of(keyword);
        std::size_t slot = hash(name);
        for (; slots_[slot].action.kind != WordKind::Unknown; slot = (slot + 1) & (kSlots - 1))
            if (slots_[slot].name == name) return;
        slots_[slot] = {name, action};
    }

    Slot slots_[kSlots];
};

}  // namespace

WordAction findWord(const NameKey& name) {
    static const WordIndex index;
    return index.find(name);
}

}  // namespace rtfqdoc
