#pragma once
#include <cstdint>

// What the database layer must know of the Quillon rich document's item
// stream: the item codes (an attachment record begins with an attachment
// item, which tells it from a foreign tagged record), the versions and the
// record categories. The formats the items carry are defined above, in
// doc/RichDocFormat.h, which includes this file.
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

}  // namespace rtfqdoc::richdoc
