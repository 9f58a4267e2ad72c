#pragma once
#include <cstdint>

#include "rtf/reader/RtfTokenizer.h"

namespace rtfqdoc {

// What a destination word (or a word handled like one) makes the reader do.
enum class Destination : std::uint8_t {
    Paragraph,
    Row,
    Section,
    Cell,
    Space,
    FontTable,
    ColorTable,
    StyleSheet,
    Info,
    Picture,
    Star,
    Skipped,
    PictureFallback,
};

// The kind of a control word the reader knows. The word sets (the \'
// escape, the special characters, \bin, the control-word table, the
// destinations, \page, the \u escape) share no keyword.
enum class WordKind : std::uint8_t { Unknown, HexEscape, Special, Bin, Property, Destination, Page, Unicode };

struct WordAction {
    WordKind kind = WordKind::Unknown;
    // The row in the special-character table (the ANSI and Mac tables share
    // their rows), the control-word table or the destination table.
    std::uint8_t row = 0;
};

// What the word whose name has this key does: one lookup per control word
// of the input, whichever set the word belongs to. Names longer than a key
// holds are unknown (no keyword is that long).
WordAction findWord(const NameKey& name);

// The destination table: its keywords, in the rows findWord gives.
struct DestinationWord {
    const char* keyword;
    Destination destination;
};
extern const DestinationWord kDestinations[49];

}  // namespace rtfqdoc
