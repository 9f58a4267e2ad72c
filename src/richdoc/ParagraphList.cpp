/*
 * Freezes runs and paragraphs into the list's compact log and keeps its open end (last run,
 * current format, carry-over) in step with it. startRun and append make runs through appendRun,
 * which first freezes the previous run as a record told against base_. endParagraph freezes the
 * last run and writes the paragraph record after its runs. renumberFonts walks those records, and
 * itemBytes sums what the frozen records and the open end will take once written.
 */
#include "richdoc/ParagraphList.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace rtfqdoc {

ParagraphList::ParagraphList() = default;

richdoc::RunFormat& ParagraphList::startRun() {
    // After a marker the new run resumes carryOver_; after an ordinary run that run becomes the
    // carry-over, and if it is still empty it is reused instead of adding a run.
    richdoc::RunFormat candidate = last_.format;
    if (isMarker(last_.format)) {
        candidate = carryOver_;
    } else {
        carryOver_ = last_.format;
        if (last_.length == 0) return last_.format;
    }
    appendRun(candidate);
    return last_.format;
}

void ParagraphList::appendRun(const richdoc::RunFormat& format) {
    freezeLastRun();
    last_ = Run{format, 0};
    ++runCount_;
}

void ParagraphList::freezeLastRun() {
    const richdoc::RunFormat& format = last_.format;
    const bool marker = isMarker(format);
    // A marker keeps all its bytes: a picture number told against a font
    // would change with the font when fonts are renumbered.
    std::uint8_t differs = marker ? 0x0F : 0;
    for (std::size_t i = 0; i < richdoc::kRunFormatSize; ++i)
        if (format[i] != base_[i]) differs |= static_cast<std::uint8_t>(1u << i);
    // The length takes 0, 1 or 2 bytes, stored in head bits 4-5: length 0 gives 0, 200 gives 1,
    // 300 gives 2.
    const std::uint8_t lengthBytes = last_.length == 0 ? 0 : last_.length <= 0xFF ? 1 : 2;
    putLog(static_cast<std::uint8_t>(differs | (lengthBytes << kLengthShift)));
    for (std::size_t i = 0; i < richdoc::kRunFormatSize; ++i)
        if (differs & (1u << i)) putLog(format[i]);
    if (lengthBytes == 2) putLog(static_cast<std::uint8_t>(last_.length >> 8));
    if (lengthBytes != 0) putLog(static_cast<std::uint8_t>(last_.length & 0xFF));
    // An empty ordinary run writes no item, so it adds nothing; a marker is written even when
    // empty.
    if (last_.length != 0 || marker) frozenItemBytes_ += kRunItemSize + last_.length;
    // A marker never becomes the base, so the next ordinary run is told against the last ordinary
    // one, which is how readRun and renumberFonts decode it.
    if (!marker) base_ = format;
}

void ParagraphList::readParagraph(LogCursor& cursor, richdoc::ParagraphFormat& format) {
    if (!(cursor.next() & kFormatFollows)) return;
    // The 16-bit mask is read high byte first, in the order endParagraph writes it.
    const unsigned differs = static_cast<unsigned>(cursor.next()) << 8 | cursor.next();
    for (std::size_t i = 0; i < richdoc::kParagraphFormatSize; ++i)
        if (differs & (1u << i)) format[i] = cursor.next();
}

std::uint64_t ParagraphList::itemBytes() const {
    const bool written = last_.length != 0 || isMarker(last_.format);
    return frozenItemBytes_ + kParagraphItemSize + (written ? kRunItemSize + last_.length : 0);
}

void ParagraphList::append(const char* data, std::size_t length) {
    const char* end = data + length;
    while (data < end) {
        const char* tab = static_cast<const char*>(std::memchr(data, '\t', static_cast<std::size_t>(end - data)));
        // For "a\tb", "a" goes to the current run, then the tab starts a run, and on the next pass
        // "b" joins that same run up to the next tab.
        if (tab == data) {
            startRun();
            appendToLastRun(data, 1);
            ++data;
            continue;
        }
        const char* stop = tab ? tab : end;
        appendToLastRun(data, static_cast<std::size_t>(stop - data));
        data = stop;
    }
}

std::string ParagraphList::text() const {
    std::string all;
    all.reserve(text_.size());
    forEachTextPiece(0, text_.size(), [&all](const char* data, std::size_t size) {
        all.append(data, size);
        return true;
    });
    return all;
}

void ParagraphList::appendToLastRun(const char* data, std::size_t length) {
    text_.append(data, length);
    while (length > 0) {
        // A full run continues in a new run with the same format: 70000 bytes into an empty run
        // give 65535 bytes, then 4465 in a second run.
        if (last_.length == kMaxRunLength) appendRun(last_.format);
        std::size_t room = kMaxRunLength - last_.length;
        std::size_t taken = std::min(room, length);
        last_.length = static_cast<std::uint16_t>(last_.length + taken);
        length -= taken;
    }
}

void ParagraphList::renumberFonts(const std::array<std::uint8_t, 256>& fontMap) {
    // The log's first run inherits its font from logBase_ when its head stores no font byte, so
    // logBase_ is mapped before the walk.
    logBase_[0] = fontMap[logBase_[0]];
    renumberFonts(fontMap, Position{0, logBase_});
}

void ParagraphList::renumberFonts(const std::array<std::uint8_t, 256>& fontMap, const Position& from) {
    // Frozen runs keep a font byte only where it differs from the ordinary
    // run before (the first from the log's own base): mapping the base and
    // those bytes maps every run's font.
    richdoc::RunFormat base = from.base;
    for (std::size_t offset = from.log, end = log_.size(); offset < end;) {
        const std::uint8_t head = log_[offset];
        ++offset;
        if (head >= kParagraphHead) {
            if (head & kFormatFollows) {
                // A paragraph record is skipped as two mask bytes plus one byte for each set bit.
                const unsigned differs = static_cast<unsigned>(log_[offset]) << 8 | log_[offset + 1];
                offset += 2 + static_cast<std::size_t>(std::popcount(differs));
            }
            continue;
        }
        richdoc::RunFormat format = base;
        std::uint8_t* fontByte = nullptr;
        for (std::size_t i = 0; i < richdoc::kRunFormatSize; ++i) {
            if (!(head & (1u << i))) continue;
            std::uint8_t& byte = log_[offset];
            if (i == 0) fontByte = &byte;
            format[i] = byte;
            ++offset;
        }
        offset += (head >> kLengthShift) & 0x03;
        // Markers keep their byte and do not become the base, matching readRun.
        if (isMarker(format)) continue;
        if (fontByte) format[0] = *fontByte = fontMap[*fontByte];
        base = format;
    }
    // The open end is mapped as well, so runs frozen later are told against the mapped fonts.
    base_[0] = fontMap[base_[0]];
    if (!isMarker(last_.format)) last_.format[0] = fontMap[last_.format[0]];
    carryOver_[0] = fontMap[carryOver_[0]];
}

void ParagraphList::endParagraph(bool pageBreakBefore) {
    richdoc::RunFormat runFormat = last_.format;
    // The new paragraph's first run copies the last run's format, but never a marker's.
    if (isMarker(runFormat)) runFormat = richdoc::kDefaultRunFormat;
    freezeLastRun();
    if (format_ == frozenFormat_) {
        putLog(kParagraphHead);
    } else {
        unsigned differs = 0;
        for (std::size_t i = 0; i < richdoc::kParagraphFormatSize; ++i)
            if (format_[i] != frozenFormat_[i]) differs |= 1u << i;
        putLog(kParagraphHead | kFormatFollows);
        putLog(static_cast<std::uint8_t>(differs >> 8));
        putLog(static_cast<std::uint8_t>(differs & 0xFF));
        for (std::size_t i = 0; i < richdoc::kParagraphFormatSize; ++i)
            if (differs & (1u << i)) putLog(format_[i]);
        frozenFormat_ = format_;
    }
    frozenItemBytes_ += kParagraphItemSize;
    ++paragraphCount_;
    // The bit is set only after format_ was frozen into the record, so it applies to the new
    // paragraph alone.
    richdoc::ParagraphFields::setPageBreakBefore(format_, pageBreakBefore);
    last_ = Run{runFormat, 0};
    ++runCount_;
    // Resetting the carry-over keeps a marker in the new paragraph from resuming the previous
    // paragraph's format.
    carryOver_ = richdoc::kDefaultRunFormat;
}

}  // namespace rtfqdoc
