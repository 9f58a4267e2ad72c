#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "doc/RichDocFormat.h"
#include "io/ChunkedBytes.h"

namespace rtfqdoc {

// The collected body of a rich document: paragraphs, each a sequence of runs
// of text with one packed run format each.
//
// Only the last run and the last paragraph's format can still change, so
// they alone are held whole. Every earlier run and paragraph is frozen into
// a log of compact records, about what its items will take and often much
// less: a run keeps only the format bytes that differ from the ordinary run
// before it and its length, a paragraph only the format bytes that differ
// from the paragraph before. An empty paragraph costs two bytes, a run of a
// few letters three or four. Text only ever grows at the end of the last
// run, so all run texts live one after another in one text store. Log and
// text are lists of fixed chunks: they never copy themselves to grow, and a
// writer that has passed a chunk can free it for the memory its own output
// needs.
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
    static constexpr std::size_t kLogChunk = 64 * 1024;
    // What the items of a paragraph and of a run take besides its text.
    static constexpr std::size_t kParagraphItemSize = 1 + richdoc::kParagraphFormatSize;
    static constexpr std::size_t kRunItemSize = 3 + richdoc::kRunFormatSize;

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

    // A point in the series of runs, to renumber fonts from.
    struct Position {
        std::size_t log;
        richdoc::RunFormat base;
    };
    Position end() const { return Position{log_.size(), base_}; }

    // Rewrites the font byte of every ordinary run, and of the format resumed
    // after a marker, to fontMap[byte]. Marker runs keep theirs (a picture
    // marker's byte 0 is its number). From a position, only the runs made
    // after it: the caller knows that the map leaves the fonts of earlier
    // runs as they are.
    void renumberFonts(const std::array<std::uint8_t, 256>& fontMap);
    void renumberFonts(const std::array<std::uint8_t, 256>& fontMap, const Position& from);

    richdoc::ParagraphFormat& currentFormat() { return format_; }
    richdoc::RunFormat& currentRunFormat() { return last_.format; }

    std::size_t paragraphCount() const { return paragraphCount_; }
    // Every run, also the empty ones that are not written.
    std::size_t runCount() const { return runCount_; }
    // The length of every run text together.
    std::size_t textLength() const { return text_.size(); }
    // The bytes the paragraph and run items take when written, text
    // included; runs that are not written count nothing.
    std::uint64_t itemBytes() const;

    // Calls paragraph(format) for each paragraph in order, and after it
    // run(format, textOffset, length) for each of its runs, empty ones
    // included; false as soon as either returns false.
    template <class OnParagraph, class OnRun>
    bool forEach(OnParagraph paragraph, OnRun run) const {
        return !drained_ && visit(paragraph, run, [](std::size_t, std::size_t) {});
    }
    // The same, and frees the log and text of every paragraph once its runs
    // are visited: the list can then not be visited again.
    template <class OnParagraph, class OnRun>
    bool drain(OnParagraph paragraph, OnRun run) {
        if (drained_) return false;
        drained_ = true;
        return visit(paragraph, run, [this](std::size_t logOffset, std::size_t textOffset) {
            releaseLogBefore(logOffset);
            releaseTextBefore(textOffset);
        });
    }

    // Calls piece(data, size) for the text bytes [offset, offset + length) in
    // order, once for each chunk they lie in; false as soon as piece returns
    // false, and when the range reaches past the text or into text already
    // released.
    template <class Piece>
    bool forEachTextPiece(std::size_t offset, std::size_t length, Piece piece) const {
        return text_.forEachPiece(offset, length, [&piece](const std::uint8_t* data, std::size_t size) {
            return piece(reinterpret_cast<const char*>(data), size);
        });
    }
    // Frees the chunks that hold only text before offset; that text can no
    // longer be read.
    void releaseTextBefore(std::size_t offset) { text_.releaseBefore(offset); }
    // Every run text in run order, as one copy (before any release).
    std::string text() const;

    static bool isMarker(const richdoc::RunFormat& format) {
        return richdoc::isMarker(format);
    }

private:
    struct Run {
        richdoc::RunFormat format;
        std::uint16_t length;
    };
    // Log records. A run: a head byte with bit 7 clear, bits 0-3 saying
    // which format bytes differ from the base (the last ordinary run's
    // format) and bits 4-5 how many bytes of length follow (0, 1 or 2);
    // then the differing bytes, then the length, high byte first. A
    // paragraph follows its runs: the head 0x80 when its format is that of
    // the paragraph before, else 0x81, a 16-bit mask of the format bytes
    // that differ and those bytes.
    static constexpr std::uint8_t kParagraphHead = 0x80;
    static constexpr std::uint8_t kFormatFollows = 0x01;
    static constexpr std::uint8_t kLengthShift = 4;
    static constexpr std::size_t kBufferedRuns = 512;

    // Reads the log forward from an offset, up to the end the log had when
    // the cursor was made.
    class LogCursor {
    public:
        LogCursor(const ParagraphList& list, std::size_t offset)
            : log_(&list.log_), offset_(offset), end_(list.log_.size()) {}
        std::size_t offset() const { return offset_; }
        bool atEnd() const { return offset_ == end_; }
        std::uint8_t peek() {
            if (offset_ >= chunkEnd_) {
                data_ = log_->chunk(offset_ / kLogChunk);
                chunkEnd_ = (offset_ / kLogChunk + 1) * kLogChunk;
            }
            return data_[offset_ % kLogChunk];
        }
        std::uint8_t next() {
            const std::uint8_t byte = peek();
            ++offset_;
            return byte;
        }
        void skip(std::size_t count) { offset_ += count; }

    private:
        const ChunkedBytes<kLogChunk>* log_;
        std::size_t offset_;
        std::size_t end_;
        // The chunk the last byte came from, and the offset where it ends.
        const std::uint8_t* data_ = nullptr;
        std::size_t chunkEnd_ = 0;
    };

    static std::size_t runRecordTail(std::uint8_t head) {
        // Bits set in each value of the format mask, from a table that
        // costs the same on every target (bench/README.md, "Code shaped by
        // measurement").
        constexpr std::uint8_t kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
        return std::size_t{kBits[head & 0x0F]} + ((head >> kLengthShift) & 0x03);
    }
    // Decodes the run record at the cursor against base (updated for an
    // ordinary run) into the caller's run, which measured faster than
    // returning one (bench/README.md, "Code shaped by measurement").
    static void readRun(LogCursor& cursor, richdoc::RunFormat& base, Run& run) {
        const std::uint8_t head = cursor.next();
        run.format = base;
        for (std::size_t i = 0; i < richdoc::kRunFormatSize; ++i)
            if (head & (1u << i)) run.format[i] = cursor.next();
        unsigned length = 0;
        for (int lengthBytes = (head >> kLengthShift) & 0x03; lengthBytes > 0; --lengthBytes)
            length = length << 8 | cursor.next();
        run.length = static_cast<std::uint16_t>(length);
        if (!isMarker(run.format)) base = run.format;
    }
    // Reads the paragraph record at the cursor into format (which holds the
    // paragraph before).
    static void readParagraph(LogCursor& cursor, richdoc::ParagraphFormat& format);

    template <class OnParagraph, class OnRun, class AfterParagraph>
    bool visit(OnParagraph paragraph, OnRun run, AfterParagraph after) const {
        richdoc::RunFormat base = logBase_;
        richdoc::ParagraphFormat format{};
        std::size_t textOffset = 0;
        LogCursor cursor(*this, 0);
        // A paragraph's record follows its runs, so they are read before it:
        // the first ones into this buffer, any beyond it a second time.
        std::array<Run, kBufferedRuns> buffered;
        const auto hand = [&run, &textOffset](const Run& decoded) {
            const bool going = run(static_cast<const richdoc::RunFormat&>(decoded.format), textOffset,
                                   static_cast<std::size_t>(decoded.length));
            textOffset += decoded.length;
            return going;
        };
        for (;;) {
            std::size_t count = 0;
            while (count < kBufferedRuns && !cursor.atEnd() && cursor.peek() < kParagraphHead)
                readRun(cursor, base, buffered[count++]);
            // Runs past the buffer: found now, decoded after the paragraph.
            LogCursor rest = cursor;
            const richdoc::RunFormat restBase = base;
            while (!cursor.atEnd() && cursor.peek() < kParagraphHead) cursor.skip(runRecordTail(cursor.next()));
            const std::size_t runsEnd = cursor.offset();
            // The current paragraph has no record yet.
            const bool open = cursor.atEnd();
            if (open)
                format = format_;
            else
                readParagraph(cursor, format);
            if (!paragraph(static_cast<const richdoc::ParagraphFormat&>(format))) return false;
            for (std::size_t i = 0; i < count; ++i)
                if (!hand(buffered[i])) return false;
            base = restBase;
            for (Run decoded; rest.offset() < runsEnd;) {
                readRun(rest, base, decoded);
                if (!hand(decoded)) return false;
            }
            if (open) return hand(last_);
            after(cursor.offset(), textOffset);
        }
    }

    void appendRun(const richdoc::RunFormat& format);
    void freezeLastRun();
    void putLog(std::uint8_t byte) { log_.push(byte); }
    void releaseLogBefore(std::size_t offset) { log_.releaseBefore(offset); }
    void appendToLastRun(const char* data, std::size_t length);

    // The open end of the list: the current paragraph's format and its last
    // run.
    richdoc::ParagraphFormat format_{};
    Run last_{richdoc::kDefaultRunFormat, 0};
    // The format frozen runs are told against, and the last frozen
    // paragraph's format.
    richdoc::RunFormat base_ = richdoc::kDefaultRunFormat;
    richdoc::ParagraphFormat frozenFormat_{};
    // The base the log's first run is told against: the default format,
    // with its font renumbered like the runs'.
    richdoc::RunFormat logBase_ = richdoc::kDefaultRunFormat;

    ChunkedBytes<kLogChunk> log_;
    bool drained_ = false;
    std::size_t paragraphCount_ = 1;
    std::size_t runCount_ = 1;
    std::uint64_t frozenItemBytes_ = 0;

    ChunkedBytes<kTextChunk> text_;
    // The format of the current paragraph's last ordinary run, resumed after
    // a marker run. Earlier paragraphs never need theirs again.
    richdoc::RunFormat carryOver_ = richdoc::kDefaultRunFormat;
};

}  // namespace rtfqdoc
