#pragma once
#include <array>
#include <cstdint>

#include "pdb/RichDocItemCode.h"

// The one definition of the Quillon rich document's bytes, shared by the
// builder that writes them, the decoder that reads them back and the RTF
// writer that expands packed formats. It sits beside DocumentWriter because
// the writer's packed operations carry these items. The item codes, versions
// and record categories are in pdb/RichDocItemCode.h, where the database sees
// them; the database's type and creator are DocDatabase's.
namespace rtfqdoc::richdoc {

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
inline constexpr std::uint8_t kLineSpacingValueMask = 0x3F;

// Units of the packed formats. DocumentWriter speaks twips (1/20 point) for
// distances and half-points for font sizes; the paragraph format stores
// spacing in points, indents in units of 36 twips (1/40 inch) and multiple
// line spacing in half-lines of 120 twips (single spacing is two). Every
// conversion from twips truncates toward zero; the callers hold the result
// to the field's range.
inline constexpr int kTwipsPerPoint = 20;
inline constexpr int kTwipsPerIndentUnit = 36;
inline constexpr int kTwipsPerHalfLine = 120;
inline constexpr int kHalfPointsPerPoint = 2;

constexpr int pointsFromTwips(int twips) { return twips / kTwipsPerPoint; }
constexpr int twipsFromPoints(int points) { return points * kTwipsPerPoint; }
constexpr int indentUnitsFromTwips(int twips) { return twips / kTwipsPerIndentUnit; }
constexpr int twipsFromIndentUnits(int units) { return units * kTwipsPerIndentUnit; }
constexpr int halfLinesFromTwips(int twips) { return twips / kTwipsPerHalfLine; }
constexpr int twipsFromHalfLines(int halfLines) { return halfLines * kTwipsPerHalfLine; }

constexpr void setBit(std::uint8_t& byte, std::uint8_t bit, bool on) {
    byte = static_cast<std::uint8_t>(on ? byte | bit : byte & ~bit);
}

constexpr bool isMarker(const RunFormat& format) { return (format[3] & MarkerFlag) != 0; }

// What byte 3 of a run format makes of the run. A marker byte other than the
// two defined ones makes the document invalid; it unpacks as that byte, so
// that a reader can name it and pack gives it back.
enum class RunKind : std::uint8_t { Text = 0x00, Picture = kPictureMarker, Bookmark = kBookmarkMarker };

// The run format with its fields named. unpack and pack are exact inverses
// on every format a writer of this system makes; bit 6 of byte 3, which the
// format keeps 0, is not carried.
struct RunFields {
    RunKind kind = RunKind::Text;
    // Text and bookmark runs: the font number and the size in half-points.
    std::uint8_t font = 0;
    std::uint8_t halfPoints = 24;
    // Picture markers: the picture number, in the bytes of font and size
    // (low byte first).
    std::uint16_t picture = 0;
    // 0 the default colour, else colour-table entry n (1..15).
    std::uint8_t color = 0;
    // 0 no highlight, else highlight colour n (1..15).
    std::uint8_t highlight = 0;
    // Text runs only: a marker's byte 3 holds its kind instead.
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool superscript = false;
    bool subscript = false;

    bool isMarker() const { return kind != RunKind::Text; }

    static constexpr RunFields unpack(const std::uint8_t* bytes) {
        RunFields run;
        run.color = bytes[2] & 0x0F;
        run.highlight = static_cast<std::uint8_t>(bytes[2] >> 4);
        const std::uint8_t flags = bytes[3];
        if (flags & MarkerFlag) {
            run.kind = static_cast<RunKind>(flags);
            if (run.kind == RunKind::Picture) {
                run.picture = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
                return run;
            }
        } else {
            run.bold = flags & BoldFlag;
            run.italic = flags & ItalicFlag;
            run.underline = flags & UnderlineFlag;
            run.strike = flags & StrikeFlag;
            run.superscript = flags & SuperscriptFlag;
            run.subscript = flags & SubscriptFlag;
        }
        run.font = bytes[0];
        run.halfPoints = bytes[1];
        return run;
    }
    static constexpr RunFields unpack(const RunFormat& format) { return unpack(format.data()); }

    constexpr RunFormat pack() const {
        RunFormat format{};
        if (kind == RunKind::Picture) {
            setPicture(format, picture);
        } else {
            setFont(format, font);
            setHalfPoints(format, halfPoints);
        }
        setColor(format, color);
        setHighlight(format, highlight);
        if (kind != RunKind::Text) {
            setKind(format, kind);
        } else {
            setFlag(format, BoldFlag, bold);
            setFlag(format, ItalicFlag, italic);
            setFlag(format, UnderlineFlag, underline);
            setFlag(format, StrikeFlag, strike);
            setFlag(format, SuperscriptFlag, superscript);
            setFlag(format, SubscriptFlag, subscript);
        }
        return format;
    }

    // Each writes one field in place and leaves the others as they are: the
    // builder changes one property at a time. pack is made of them.
    static constexpr void setFont(RunFormat& format, std::uint8_t font) { format[0] = font; }
    static constexpr void setHalfPoints(RunFormat& format, std::uint8_t halfPoints) { format[1] = halfPoints; }
    static constexpr void setPicture(RunFormat& format, std::uint16_t picture) {
        format[0] = static_cast<std::uint8_t>(picture & 0xFF);
        format[1] = static_cast<std::uint8_t>(picture >> 8);
    }
    static constexpr void setColor(RunFormat& format, std::uint8_t color) {
        format[2] = static_cast<std::uint8_t>((format[2] & 0xF0) | (color & 0x0F));
    }
    static constexpr void setHighlight(RunFormat& format, std::uint8_t highlight) {
        format[2] = static_cast<std::uint8_t>((format[2] & 0x0F) | (highlight & 0x0F) << 4);
    }
    // For text runs.
    static constexpr void setFlag(RunFormat& format, RunFlag flag, bool on) {
        setBit(format[3], flag, on);
    }
    // A marker's kind takes the whole flags byte.
    static constexpr void setKind(RunFormat& format, RunKind kind) { format[3] = static_cast<std::uint8_t>(kind); }
    friend constexpr bool operator==(const RunFields&, const RunFields&) = default;
};

enum class Alignment : std::uint8_t { Left = 0, Centered = 1, Right = 2, Justified = 3 };
enum class LineSpacingMode : std::uint8_t { Automatic = 0, Multiple = 1, AtLeast = 2, Exactly = 3 };

// The paragraph format with its fields named. unpack and pack are exact
// inverses on every format a writer of this system makes; the bits and bytes
// the format keeps 0 (byte 5 bits 2-4, the high half of byte 8, bytes 9-11)
// are not carried.
struct ParagraphFields {
    // Points, 0..255.
    std::uint8_t spaceBefore = 0;
    std::uint8_t spaceAfter = 0;
    // Units of 1/40 inch (kTwipsPerIndentUnit); the first line's indent is
    // relative to the left one, negative for a hanging indent.
    std::int8_t leftIndent = 0;
    std::int8_t firstLineIndent = 0;
    std::int8_t rightIndent = 0;
    Alignment alignment = Alignment::Left;
    bool pageBreakBefore = false;
    bool keepTogether = false;
    bool keepWithNext = false;
    // 0 none, else a style of the kept style sheet.
    std::uint8_t style = 0;
    // 0..63: half-lines for Multiple, points for AtLeast and Exactly, 0 for
    // Automatic.
    LineSpacingMode lineSpacingMode = LineSpacingMode::Automatic;
    std::uint8_t lineSpacing = 0;
    // 0 body text, n outline level n - 1 (0..15).
    std::uint8_t outlineLevelPlusOne = 0;

    static constexpr ParagraphFields unpack(const std::uint8_t* bytes) {
        ParagraphFields paragraph;
        paragraph.spaceBefore = bytes[0];
        paragraph.spaceAfter = bytes[1];
        paragraph.leftIndent = static_cast<std::int8_t>(bytes[2]);
        paragraph.firstLineIndent = static_cast<std::int8_t>(bytes[3]);
        paragraph.rightIndent = static_cast<std::int8_t>(bytes[4]);
        paragraph.alignment = static_cast<Alignment>(bytes[5] & kAlignmentMask);
        paragraph.pageBreakBefore = bytes[5] & kPageBreakBeforeBit;
        paragraph.keepTogether = bytes[5] & kKeepTogetherBit;
        paragraph.keepWithNext = bytes[5] & kKeepWithNextBit;
        paragraph.style = bytes[6];
        paragraph.lineSpacingMode = static_cast<LineSpacingMode>(bytes[7] >> 6);
        paragraph.lineSpacing = bytes[7] & kLineSpacingValueMask;
        paragraph.outlineLevelPlusOne = bytes[8] & 0x0F;
        return paragraph;
    }
    static constexpr ParagraphFields unpack(const ParagraphFormat& format) { return unpack(format.data()); }

    constexpr ParagraphFormat pack() const {
        ParagraphFormat format{};
        setSpaceBefore(format, spaceBefore);
        setSpaceAfter(format, spaceAfter);
        setLeftIndent(format, leftIndent);
        setFirstLineIndent(format, firstLineIndent);
        setRightIndent(format, rightIndent);
        setAlignment(format, alignment);
        setPageBreakBefore(format, pageBreakBefore);
        setKeepTogether(format, keepTogether);
        setKeepWithNext(format, keepWithNext);
        setStyle(format, style);
        setLineSpacing(format, lineSpacingMode, lineSpacing);
        setOutlineLevelPlusOne(format, outlineLevelPlusOne);
        return format;
    }

    // Each writes one field in place and leaves the others as they are: the
    // builder changes one property at a time. pack is made of them.
    static constexpr void setSpaceBefore(ParagraphFormat& format, std::uint8_t points) { format[0] = points; }
    static constexpr void setSpaceAfter(ParagraphFormat& format, std::uint8_t points) { format[1] = points; }
    static constexpr void setLeftIndent(ParagraphFormat& format, std::int8_t units) {
        format[2] = static_cast<std::uint8_t>(units);
    }
    static constexpr void setFirstLineIndent(ParagraphFormat& format, std::int8_t units) {
        format[3] = static_cast<std::uint8_t>(units);
    }
    static constexpr void setRightIndent(ParagraphFormat& format, std::int8_t units) {
        format[4] = static_cast<std::uint8_t>(units);
    }
    static constexpr void setAlignment(ParagraphFormat& format, Alignment alignment) {
        format[5] = static_cast<std::uint8_t>((format[5] & ~kAlignmentMask) |
                                              (static_cast<std::uint8_t>(alignment) & kAlignmentMask));
    }
    static constexpr void setPageBreakBefore(ParagraphFormat& format, bool on) { setBit(format[5], kPageBreakBeforeBit, on); }
    static constexpr void setKeepTogether(ParagraphFormat& format, bool on) { setBit(format[5], kKeepTogetherBit, on); }
    static constexpr void setKeepWithNext(ParagraphFormat& format, bool on) { setBit(format[5], kKeepWithNextBit, on); }
    static constexpr void setStyle(ParagraphFormat& format, std::uint8_t style) { format[6] = style; }
    static constexpr void setLineSpacing(ParagraphFormat& format, LineSpacingMode mode, std::uint8_t value) {
        format[7] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(mode) << 6 | (value & kLineSpacingValueMask));
    }
    static constexpr void setOutlineLevelPlusOne(ParagraphFormat& format, std::uint8_t level) {
        format[8] = static_cast<std::uint8_t>((format[8] & 0xF0) | (level & 0x0F));
    }
    friend constexpr bool operator==(const ParagraphFields&, const ParagraphFields&) = default;
};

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
