#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "richdoc/RichDocFormat.h"

namespace rtfqdoc {

// The collected body of a rich document: paragraphs, each a sequence of runs
// of text with one packed run format each. Text only ever grows at the end of
// the last run, so all run texts live one after another in one text store
// and a run stores only its format and length; a paragraph stores its format
// and the index of its first run. The store is a list of fixed chunks: it
// never copies itself to grow, and a writer that has passed a chunk can
// free it for the memory its own output needs.
//
// Invariants: there is always at least one paragraph, every paragraph holds
// at least one run, and the current paragraph and run are the last ones. No
// run text is longer than kMaxRunLength: text that would overflow a run
// continues in a further run with the same format, so that every run fits
// the 16-bit length of a RunItem.
class ParagraphList {
public:
    static constexpr std::size_t kMaxRunLength = 0xFFFF;
    static constexpr std::size_t kTextChunk = 64 * 1024;

    struct Run {
        richdoc::RunFormat format;
        std::uint16_t length;
    };
    struct Paragraph {
        richdoc::ParagraphFormat format;
        std::uint32_t firstRun;
    };

    // One paragraph with an all-zero format and one empty run with the
    // default run format.
    ParagraphList();

    // The run a property change or a marker applies to: the last run when it
    // is empty and ordinary, else a new empty run that copies the last
    // ordinary format (a marker's successor resumes the carry-over format).
    richdoc::RunFormat& startRun();

    // Appends text to the last run. Every tab byte starts a run first, so a
    // tab always opens a run; no byte is converted.
    void append(const char* data, std::size_t length);

    // Starts a paragraph with the current paragraph's format (its page break
    // bit set to pageBreakBefore) and one empty run with the last run's
    // format, or the default format when that run is a marker.
    void endParagraph(bool pageBreakBefore);

    // Rewrites the font byte of every ordinary run, and of the format resumed
    // after a marker, to fontMap[byte]. Marker runs keep theirs (a picture
    // marker's byte 0 is its number).
    void renumberFonts(const std::array<std::uint8_t, 256>& fontMap);

    richdoc::ParagraphFormat& currentFormat() { return paragraphs_.back().format; }
    richdoc::RunFormat& currentRunFormat() { return runs_.back().format; }

    const std::vector<Paragraph>& paragraphs() const { return paragraphs_; }
    const std::vector<Run>& runs() const { return runs_; }
    // The length of every run text together.
    std::size_t textLength() const { return textLength_; }
    // Calls piece(data, size) for the text bytes [offset, offset + length) in
    // order, once for each chunk they lie in; false as soon as piece returns
    // false, and when the range reaches past the text or into text already
    // released.
    template <class Piece>
    bool forEachTextPiece(std::size_t offset, std::size_t length, Piece piece) const {
        if (offset > textLength_ || length > textLength_ - offset || offset / kTextChunk < releasedChunks_)
            return length == 0;
        while (length > 0) {
            const std::size_t within = offset % kTextChunk;
            const std::size_t size = std::min(length, kTextChunk - within);
            if (!piece(textChunks_[offset / kTextChunk].get() + within, size)) return false;
            offset += size;
            length -= size;
        }
        return true;
    }
    // Frees the chunks that hold only text before offset; that text can no
    // longer be read.
    void releaseTextBefore(std::size_t offset);
    // Every run text in run order, as one copy (before any release).
    std::string text() const;
    // The index one past the last run of paragraph i.
    std::size_t runsEnd(std::size_t i) const {
        return i + 1 < paragraphs_.size() ? paragraphs_[i + 1].firstRun : runs_.size();
    }

    static bool isMarker(const richdoc::RunFormat& format) {
        return (format[3] & richdoc::MarkerFlag) != 0;
    }

private:
    void appendRun(const richdoc::RunFormat& format) { runs_.push_back(Run{format, 0}); }
    void appendToLastRun(const char* data, std::size_t length);
    void storeText(const char* data, std::size_t length);

    std::vector<Paragraph> paragraphs_;
    std::vector<Run> runs_;
    std::vector<std::unique_ptr<char[]>> textChunks_;
    std::size_t textLength_ = 0;
    std::size_t releasedChunks_ = 0;  // chunks [0, releasedChunks_) are freed
    // The format of the current paragraph's last ordinary run, resumed after
    // a marker run. Earlier paragraphs never need theirs again.
    richdoc::RunFormat carryOver_ = richdoc::kDefaultRunFormat;
};

}  // namespace rtfqdoc
