#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rtfqdoc {

// A picture as a rich document keeps it, its RTF group ({\pict ...}, maybe
// wrapped in other groups), read far enough to show it.
struct PictureGroup {
    // "png", "jpeg" or "gif" when the data starts as those files do,
    // whatever the group's keyword says; otherwise the keyword's format:
    // "emf", "wmf", "pict", "os2" (OS/2 metafile), "bmp"; empty when the
    // group names none.
    std::string format;
    // The picture's bytes: the hexadecimal digits of the \pict group itself
    // (nested groups such as \*\blipuid are not data), or the bytes of a
    // \binN word.
    std::string data;
    // The size shown, in twips: \picwgoal and \pichgoal scaled by \picscalex
    // and \picscaley; 0 when the group gives no goal.
    std::int64_t widthTwips = 0;
    std::int64_t heightTwips = 0;
};

// Reads a picture group in one pass. Anything malformed reads as far as it
// makes sense: an odd last hex digit is dropped, a \bin count past the end
// takes the bytes there are, a group without \pict has no data. Nothing is
// read outside text.
PictureGroup readPictureGroup(std::string_view text);

}  // namespace rtfqdoc
