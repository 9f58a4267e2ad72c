#include "rtf/reader/ShadingPalette.h"

#include <algorithm>
#include <cstddef>

namespace rtfqdoc {

namespace {

struct FixedColor {
    std::uint8_t red, green, blue;
    std::uint8_t highlightNumber;
};

// The rich document's fixed colours for highlighting, in the order of its
// colour table (white, then the fifteen highlight colours), each with the
// \highlight number that selects it. Kept here rather than taken from the
// format's definition: the reader knows nothing of the format it feeds, and
// these bytes are fixed by it for good.
constexpr FixedColor kFixedColors[] = {
    {0xFF, 0xFF, 0xFF, 0},   // white: no highlight
    {0x00, 0x00, 0x00, 1},   // black
    {0x00, 0x04, 0xFF, 2},   // blue
    {0x00, 0xFF, 0xFF, 3},   // cyan
    {0x00, 0xFF, 0x00, 4},   // green
    {0xFF, 0x04, 0xFF, 5},   // magenta
    {0xFF, 0x04, 0x00, 6},   // red
    {0xFF, 0xFF, 0x00, 7},   // yellow
    {0x00, 0x04, 0x7F, 9},   // dark blue
    {0x00, 0x81, 0x7F, 10},  // teal
    {0x00, 0x81, 0x00, 11},  // dark green
    {0x7F, 0x04, 0x7F, 12},  // violet
    {0x7F, 0x04, 0x00, 13},  // dark red
    {0x7D, 0x7F, 0x00, 14},  // dark yellow
    {0x7F, 0x81, 0x7F, 15},  // dark grey
    {0xC1, 0xC3, 0xC1, 16},  // light grey
};

std::int32_t component(std::int32_t value) { return std::clamp(value, 0, 255); }

}  // namespace

int ShadingPalette::nearestHighlight(std::int32_t red, std::int32_t green, std::int32_t blue) {
    red = component(red);
    green = component(green);
    blue = component(blue);
    int best = 0;
    std::int32_t bestDistance = INT32_MAX;
    for (const FixedColor& fixed : kFixedColors) {
        const std::int32_t dr = red - fixed.red, dg = green - fixed.green, db = blue - fixed.blue;
        const std::int32_t distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = fixed.highlightNumber;
        }
    }
    return best;
}

void ShadingPalette::addColor(std::int32_t red, std::int32_t green, std::int32_t blue) {
    ++entries_;
    if (numbers_.size() < kMaxEntries) numbers_.push_back(static_cast<std::uint8_t>(nearestHighlight(red, green, blue)));
}

void ShadingPalette::addAutomatic() {
    ++entries_;
    if (numbers_.size() < kMaxEntries) numbers_.push_back(0);
}

int ShadingPalette::highlightFor(std::int32_t index) const {
    if (index <= 0 || static_cast<std::size_t>(index) >= numbers_.size()) return 0;
    return numbers_[static_cast<std::size_t>(index)];
}

int ShadingPalette::highlightNamed(std::int32_t number) const {
    if (number <= 0 || static_cast<std::size_t>(number) >= entries_) return number;
    return highlightFor(number);
}

}  // namespace rtfqdoc
