#include "rtf/writer/TextDatabaseRtf.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "rtf/writer/RtfWriter.h"

namespace rtfqdoc {

namespace {

struct Mark {
    std::uint64_t position;
    char name[BookmarkRecord::kNameSize + 1];
};

// The bookmarks by position, keeping only the first in record order of each
// position, so that the text can be walked once instead of searching every
// bookmark for every byte.
std::vector<Mark> marksByPosition(DocDatabase& database) {
    std::vector<Mark> marks;
    for (unsigned i = 0; i < database.trailingCount(); ++i) {
        const BookmarkRecord* bookmark = database.bookmark(i);
        if (!bookmark) continue;
        Mark mark{bookmark->position, {}};
        // The stored name fills its 16 bytes with no terminator when it is
        // that long: it is cut at the field's end rather than read beyond it.
        std::memcpy(mark.name, bookmark->name, BookmarkRecord::kNameSize);
        mark.name[BookmarkRecord::kNameSize] = '\0';
        marks.push_back(mark);
    }
    std::stable_sort(marks.begin(), marks.end(),
                     [](const Mark& a, const Mark& b) { return a.position < b.position; });
    marks.erase(std::unique(marks.begin(), marks.end(),
                            [](const Mark& a, const Mark& b) { return a.position == b.position; }),
                marks.end());
    return marks;
}

// The next position of one byte in a record, looked up again only once the
// text has passed it: one scan of the record per byte value, however many
// lines it holds.
class NextByte {
public:
    NextByte(const char* text, std::size_t size, char byte) : text_(text), size_(size), byte_(byte) {}
    std::size_t from(std::size_t start) {
        if (found_ < start || found_ == kUnknown) {
            const void* at = std::memchr(text_ + start, byte_, size_ - start);
            found_ = at ? static_cast<std::size_t>(static_cast<const char*>(at) - text_) : size_;
        }
        return found_;
    }

private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    const char* text_;
    std::size_t size_;
    char byte_;
    std::size_t found_ = kUnknown;
};

}  // namespace

bool exportTextRtf(DocDatabase& database, OutputStream& out) {
    const bool passThrough = database.textIsRtf();
    RtfWriter writer(&out, !passThrough);
    if (!passThrough) {
        writer.BeginDocument();
        out.putByte('\n');
    }

    // RTF text is copied as stored: a bookmark spliced into it could fall
    // inside a control word or before the opening "{\rtf" and break it.
    const std::vector<Mark> marks = passThrough ? std::vector<Mark>{} : marksByPosition(database);
    std::size_t nextMark = 0;
    std::uint64_t position = 0;
    // A carriage return just ended a line: a line feed right after it (even
    // at the start of the next record) belongs to the same line end.
    bool afterReturn = false;
    const unsigned textRecords = database.textRecordCount();
    for (unsigned index = 1; index <= textRecords && index < database.recordCount(); ++index) {
        const std::vector<std::uint8_t>& bytes = database.record(index).bytes();
        const char* text = reinterpret_cast<const char*>(bytes.data());
        const std::size_t size = bytes.size();
        NextByte lineFeed(text, size, '\n'), carriageReturn(text, size, '\r');
        std::size_t start = 0;
        while (start < size) {
            if (nextMark < marks.size() && marks[nextMark].position == position) {
                if (!writer.AddBookmark(marks[nextMark].name)) return false;
                ++nextMark;
            }
            if (!passThrough && (text[start] == '\n' || text[start] == '\r')) {
                // CR, LF and CR LF each end one line: Palm documents made on
                // a Mac end their lines with CR alone.
                const bool secondHalf = afterReturn && text[start] == '\n';
                afterReturn = text[start] == '\r';
                if (!secondHalf && (!writer.WriteRaw(writer.emitter().ParWord().Text()) || !writer.PutChar('\n')))
                    return false;
                ++start;
                ++position;
                continue;
            }
            afterReturn = false;
            // The longest stretch that needs no bookmark and no paragraph
            // word goes out in one Write: the same bytes as PutChar per byte.
            std::size_t end = size;
            if (nextMark < marks.size() && marks[nextMark].position - position < end - start)
                end = start + static_cast<std::size_t>(marks[nextMark].position - position);
            if (!passThrough) end = std::min({end, lineFeed.from(start), carriageReturn.from(start)});
            if (!writer.Write(text + start, static_cast<std::uint32_t>(end - start))) return false;
            position += end - start;
            start = end;
        }
    }

    if (!passThrough) {
        writer.EndDocument();
        out.putByte('\n');
    }
    return true;
}

}  // namespace rtfqdoc
