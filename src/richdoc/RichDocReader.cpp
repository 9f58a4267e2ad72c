#include "richdoc/RichDocReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace rtfqdoc {

using namespace richdoc;

namespace {
// A block is grown as its bytes arrive rather than allocated from its length
// field, so a hostile length costs no more memory than the stream holds.
constexpr std::size_t kInitialBlockReserve = 64 * 1024;
}  // namespace

RichDocReader::RichDocReader(PushbackReader* source) : DocumentReader(source) {}

RichDocReader::~RichDocReader() = default;

bool RichDocReader::Text(const char*, std::int32_t) { return true; }

bool RichDocReader::nextChunk() {
    // A chunk of length 0 ends the stream for good, even when it is the first
    // record: later records are never read.
    if (ended_) return false;
    const std::uint8_t* data = nullptr;
    unsigned length = 0;
    if (source_->stream().readChunk(data, length) == 0) {
        ended_ = true;
        left_ = 0;
        return false;
    }
    chunk_ = data;
    left_ = length;
    return true;
}

bool RichDocReader::take(std::uint8_t* out, std::size_t count) {
    while (count > 0) {
        if (left_ == 0 && !nextChunk()) return false;
        std::size_t piece = std::min(count, left_);
        if (out) {
            std::memcpy(out, chunk_, piece);
            out += piece;
        }
        chunk_ += piece;
        left_ -= piece;
        count -= piece;
    }
    return true;
}

bool RichDocReader::skip(std::size_t count) { return take(nullptr, count); }

bool RichDocReader::takeNumber(int width, std::uint32_t& value) {
    std::uint8_t bytes[4];
    if (!take(bytes, static_cast<std::size_t>(width))) return false;
    value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | bytes[i];
    return true;
}

bool RichDocReader::takeBlock(std::vector<std::uint8_t>& block, std::uint32_t count) {
    block.clear();
    block.reserve(std::min<std::size_t>(count, kInitialBlockReserve));
    while (count > 0) {
        if (left_ == 0 && !nextChunk()) return false;
        std::size_t piece = std::min<std::size_t>(count, left_);
        block.insert(block.end(), chunk_, chunk_ + piece);
        chunk_ += piece;
        left_ -= piece;
        count -= static_cast<std::uint32_t>(piece);
    }
    return true;
}

bool RichDocReader::Read() {
    while (true) {
        if (left_ == 0 && !nextChunk()) return true;
        std::uint8_t code = *chunk_++;
        --left_;
        if (!readItem(code)) return false;
    }
}

bool RichDocReader::readItem(std::uint8_t code) {
    switch (code) {
    case ShortParagraphItem: return readParagraph(kShortParagraphFormatSize);
    case RunItem: return readRun();
    case MarkItem: return true;
    case FontNamesItem: return readFontNames();
    case HeaderItem: return skip(kHeaderTotalsSize);
    case ParagraphItem: return readParagraph(kParagraphFormatSize);
    case AttachmentItem: return readAttachment();
    case ColorTableItem: return readColorTable();
    default: break;
    }
    if (code < ColorTableItem) return false;
    // Extension items: the top two bits of the code say how the length is
    // stored; the content has no meaning here and is skipped whole.
    std::uint32_t length = 0;
    if (code < 0x80) return takeNumber(1, length) && skip(length);
    if (code < 0xC0) return takeNumber(2, length) && skip(length);
    return skip(2) && takeNumber(2, length) && skip(length);
}

bool RichDocReader::readParagraph(int formatBytes) {
    if (!take(paragraphFormat_.data(), static_cast<std::size_t>(formatBytes))) return false;
    std::fill(paragraphFormat_.begin() + formatBytes, paragraphFormat_.end(), std::uint8_t{0});
    return Paragraph();
}

bool RichDocReader::readRun() {
    std::uint32_t length = 0;
    if (!takeNumber(2, length) || !take(runFormat_.data(), runFormat_.size())) return false;
    ++runCount_;
    if (isMarker(runFormat_) && length > left_) {
        // A marker's text is a bookmark name (or ignored): joined into one
        // piece, since a name cut in two would make two bookmarks.
        std::vector<std::uint8_t> text;
        if (!takeBlock(text, length)) return false;
        return Text(reinterpret_cast<const char*>(text.data()), static_cast<std::int32_t>(length));
    }
    if (length == 0) return Text(reinterpret_cast<const char*>(chunk_), 0);
    while (length > 0) {
        if (left_ == 0 && !nextChunk()) return false;
        std::size_t piece = std::min<std::size_t>(length, left_);
        if (!Text(reinterpret_cast<const char*>(chunk_), static_cast<std::int32_t>(piece))) return false;
        chunk_ += piece;
        left_ -= piece;
        length -= static_cast<std::uint32_t>(piece);
    }
    return true;
}

bool RichDocReader::readFontNames() {
    std::uint32_t length = 0;
    if (!takeNumber(2, length) || length == 0) return false;
    std::vector<std::uint8_t> block;
    if (!takeBlock(block, length)) return false;
    PackedFontNames(block.data(), static_cast<std::int32_t>(length));
    return true;
}

bool RichDocReader::readAttachment() {
    std::uint32_t kind = 0;
    std::uint32_t length = 0;
    if (!takeNumber(1, kind) || !takeNumber(4, length) || length == 0) return false;
    // The hook takes a signed length; no real document comes near it.
    if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return false;
    std::vector<std::uint8_t> data;
    if (!takeBlock(data, length)) return false;
    Attachment(static_cast<AttachmentKind>(kind), data.data(), static_cast<std::int32_t>(length));
    return true;
}

bool RichDocReader::readColorTable() {
    std::uint32_t length = 0;
    if (!takeNumber(1, length) || length != kColorTableSize) return false;
    std::array<std::uint8_t, kColorTableSize> table;
    if (!take(table.data(), table.size())) return false;
    PackedColorTable(table.data(), kColorTableSize);
    return true;
}

}  // namespace rtfqdoc
