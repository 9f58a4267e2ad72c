#pragma once
#include <array>
#include <cstdint>

// The one definition of the Quillon rich document's bytes, shared by the
// builder that writes them, the decoder that reads them back and the RTF
// writer that expands packed formats. It sits beside DocumentWriter because
// the writer's packed operations carry these items. The database's type and
// creator are DocDatabase's.
namespace rtfqdoc::richdoc {

inline constexpr std::uint16_t kVersionUncompressed = 5;
inline constexpr std::uint16_t kVersionCompressed = 6;
inline constexpr std::uint8_t kAttachmentCategory = 1;
inline constexpr std::uint8_t kBodyCategory = 0;

// First byte of every item of the item stream.
enum ItemCode : std::uint8_t {
    ShortParagraphItem = 0x00,  // 6 bytes: paragraph format bytes 0..5
    RunItem = 0x01,             // 2: text length n; 4: run format; n: text
    MarkItem = 0x02,            // nothing
    FontNamesItem = 0x03,       // 2: block length n (>= 1); n: names
    HeaderItem = 0x04,          // 16: four 32-bit totals
    ParagraphItem = 0x05,       // 12: paragraph format
    AttachmentItem = 0x06,      // 1: kind; 4: length n (>= 1); n: data
    ColorTableItem = 0x40,      // 1: length, always 128; 128: table
    // 0x07..0x3F invalid; 0x41..0x7F extension with a 1-byte length,
    // 0x80..0xBF with a 2-byte length, 0xC0..0xFF with 2 bytes then a 2-byte
    // length.
};

enum AttachmentKind : std::uint8_t { StyleSheetAttachment = 0, InfoAttachment = 1, PictureAttachment = 2 };

inline constexpr int kRunFormatSize = 4;
inline constexpr int kParagraphFormatSize = 12;
inline constexpr int kShortParagraphFormatSize = 6;
inline constexpr int kHeaderTotalsSize = 16;
inline constexpr int kColorTableSize = 128;

// Run format: byte 0 font (picture number low byte in a picture marker),
// byte 1 size in half-points (picture number high byte), byte 2 text colour
// in bits 0-3 and highlight in bits 4-7, byte 3 flags or a marker.
using RunFormat = std::array<std::uint8_t, kRunFormatSize>;
using ParagraphFormat = std::array<std::uint8_t, kParagraphFormatSize>;

inline constexpr RunFormat kDefaultRunFormat = {0x00, 0x18, 0x00, 0x00};

enum RunFlag : std::uint8_t {
    BoldFlag = 0x01,
    ItalicFlag = 0x02,
    UnderlineFlag = 0x04,
    StrikeFlag = 0x08,
    SuperscriptFlag = 0x10,
    SubscriptFlag = 0x20,
    MarkerFlag = 0x80,
};
inline constexpr std::uint8_t kPictureMarker = 0x80;
inline constexpr std::uint8_t kBookmarkMarker = 0x81;

// Paragraph format byte 5 and byte 7 bits.
inline constexpr std::uint8_t kAlignmentMask = 0x03;
inline constexpr std::uint8_t kPageBreakBeforeBit = 0x20;
inline constexpr std::uint8_t kKeepTogetherBit = 0x40;
inline constexpr std::uint8_t kKeepWithNextBit = 0x80;
inline constexpr std::uint8_t kLineSpacingModeMask = 0xC0;
inline constexpr std::uint8_t kLineSpacingValueMask = 0x3F;
inline constexpr std::uint8_t kLineSpacingMultiple = 0x40;
inline constexpr std::uint8_t kLineSpacingAtLeast = 0x80;
inline constexpr std::uint8_t kLineSpacingExactly = 0xC0;

// 32 entries of palette index, red, green, blue: 0 the default colour, 1-15
// text colours, 16 white, 17-31 the fixed highlight colours.
inline constexpr std::array<std::uint8_t, kColorTableSize> kDefaultColorTable = {
    0xD8, 0x00, 0x00, 0x00, 0xD9, 0x80, 0x80, 0x00, 0xDA, 0x80, 0x40, 0x00, 0xDB, 0x00, 0x80, 0x00,
    0xDC, 0x00, 0x40, 0x00, 0xDD, 0x00, 0x60, 0x80, 0xDE, 0x00, 0x00, 0x80, 0xDF, 0x00, 0x00, 0x40,
    0xE0, 0x00, 0x00, 0x18, 0xE1, 0x60, 0x00, 0x60, 0xE2, 0x38, 0x00, 0x38, 0xE3, 0xC0, 0x00, 0x00,
    0xE4, 0x60, 0x00, 0x00, 0xE5, 0xC0, 0x60, 0x00, 0xE6, 0x60, 0x60, 0x60, 0xE7, 0x40, 0x40, 0x40,
    0xE8, 0xFF, 0xFF, 0xFF, 0xE9, 0x00, 0x00, 0x00, 0xEA, 0x00, 0x04, 0xFF, 0xEB, 0x00, 0xFF, 0xFF,
    0xEC, 0x00, 0xFF, 0x00, 0xED, 0xFF, 0x04, 0xFF, 0xEE, 0xFF, 0x04, 0x00, 0xEF, 0xFF, 0xFF, 0x00,
    0xF0, 0x00, 0x04, 0x7F, 0xF1, 0x00, 0x81, 0x7F, 0xF2, 0x00, 0x81, 0x00, 0xF3, 0x7F, 0x04, 0x7F,
    0xF4, 0x7F, 0x04, 0x00, 0xF5, 0x7D, 0x7F, 0x00, 0xF6, 0x7F, 0x81, 0x7F, 0xF7, 0xC1, 0xC3, 0xC1,
};

}  // namespace rtfqdoc::richdoc
