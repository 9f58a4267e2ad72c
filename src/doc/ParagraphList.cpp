/*
 * Builds the paragraph and run lists while the text goes, in order, into 64 KiB chunks. Runs keep
 * only their lengths, so run order and text order match. startRun and endParagraph keep carryOver_
 * as the last ordinary run format, so that text after a marker resumes it.
 */
#include "doc/ParagraphList.h"

#include <algorithm>
#include <cstring>

namespace rtfqdoc {

ParagraphList::ParagraphList() {
    paragraphs_.push_back(Paragraph{richdoc::ParagraphFormat{}, 0});
    appendRun(richdoc::kDefaultRunFormat);
}

richdoc::RunFormat& ParagraphList::startRun() {
    Run& last = runs_.back();
    richdoc::RunFormat candidate = last.format;
    // After a marker, the new run takes carryOver_ rather than the marker's bytes. An ordinary
    // last run that is still empty is reused, so no empty run is left behind.
    if (isMarker(last.format)) {
        candidate = carryOver_;
    } else {
        carryOver_ = last.format;
        if (last.length == 0) return last.format;
    }
    appendRun(candidate);
    return runs_.back().format;
}

void ParagraphList::append(const char* data, std::size_t length) {
    const char* end = data + length;
    while (data < end) {
        const char* tab = static_cast<const char*>(std::memchr(data, '\t', end - data));
        // A tab at the front opens a run and is added alone. Otherwise the bytes up to the next
        // tab go to the current run. For "a\tb": "a" joins the current run, then a new run holds
        // "\tb".
        if (tab == data) {
            startRun();
            appendToLastRun(data, 1);
            ++data;
            continue;
        }
        const char* stop = tab ? tab : end;
        appendToLastRun(data, stop - data);
        data = stop;
    }
}

void ParagraphList::storeText(const char* data, std::size_t length) {
    while (length > 0) {
        const std::size_t within = textLength_ % kTextChunk;
        // A chunk is allocated exactly when the length sits on a chunk boundary, so chunk n holds
        // bytes [n*64 KiB, (n+1)*64 KiB).
        if (within == 0) textChunks_.push_back(std::make_unique_for_overwrite<char[]>(kTextChunk));
        const std::size_t size = std::min(length, kTextChunk - within);
        std::memcpy(textChunks_.back().get() + within, data, size);
        textLength_ += size;
        data += size;
        length -= size;
    }
}

void ParagraphList::releaseTextBefore(std::size_t offset) {
    for (const std::size_t whole = std::min(offset, textLength_) / kTextChunk; releasedChunks_ < whole; ++releasedChunks_)
        textChunks_[releasedChunks_].reset();
}

std::string ParagraphList::text() const {
    std::string all;
    all.reserve(textLength_);
    forEachTextPiece(0, textLength_, [&all](const char* data, std::size_t size) {
        all.append(data, size);
        return true;
    });
    return all;
}

void ParagraphList::appendToLastRun(const char* data, std::size_t length) {
    storeText(data, length);
    while (length > 0) {
        // A full run continues in a new run of the same format: 70000 bytes added to an empty run
        // become runs of 65535 and 4465.
        if (runs_.back().length == kMaxRunLength) appendRun(runs_.back().format);
        std::size_t room = kMaxRunLength - runs_.back().length;
        std::size_t taken = std::min(room, length);
        runs_.back().length = static_cast<std::uint16_t>(runs_.back().length + taken);
        length -= taken;
    }
}

void ParagraphList::renumberFonts(const std::array<std::uint8_t, 256>& fontMap) {
    for (Run& run : runs_)
        if (!isMarker(run.format)) run.format[0] = fontMap[run.format[0]];
    carryOver_[0] = fontMap[carryOver_[0]];
}

void ParagraphList::endParagraph(bool pageBreakBefore) {
    richdoc::ParagraphFormat format = paragraphs_.back().format;
    richdoc::RunFormat runFormat = runs_.back().format;
    if (isMarker(runFormat)) runFormat = richdoc::kDefaultRunFormat;
    if (pageBreakBefore)
        format[5] |= richdoc::kPageBreakBeforeBit;
    else
        format[5] &= static_cast<std::uint8_t>(~richdoc::kPageBreakBeforeBit);
    // The new paragraph's first run is the one appended next, at index runs_.size().
    paragraphs_.push_back(Paragraph{format, static_cast<std::uint32_t>(runs_.size())});
    appendRun(runFormat);
    carryOver_ = richdoc::kDefaultRunFormat;
}

}  // namespace rtfqdoc
