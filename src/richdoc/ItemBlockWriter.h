#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "doc/RichDocFormat.h"
#include "io/OutputStream.h"

namespace rtfqdoc {

// Writes rich-document items to a stream through a block of kSize bytes
// held in the object, so that the stream takes a record's worth at a time
// instead of two or three calls per run. Meant to live on the stack for one
// series of writes.
//
// Bounds: every write of up to kSize bytes is copied into the block, after
// handing the block's bytes to the stream when they leave too little room; a
// larger write hands them on and goes to the stream directly. Nothing is
// written past the block, and the stream receives every byte in the order
// given. Bytes in the block reach the stream only through flush(): an object
// destroyed without it drops them, since a failure to write them must be
// seen and a destructor cannot report one.
//
// The items are spelled by runHead, paragraph and attachmentHead, also for
// a caller that writes one item on its own. Every operation answers false
// when the stream refuses bytes (fewer written than given); the block's
// bytes are then dropped.
class ItemBlockWriter {
public:
    static constexpr std::size_t kSize = 4096;
    // An attachment item's code, kind and length.
    static constexpr std::size_t kAttachmentHeadSize = 6;

    explicit ItemBlockWriter(OutputStream& stream) : stream_(stream) {}
    ItemBlockWriter(const ItemBlockWriter&) = delete;
    ItemBlockWriter& operator=(const ItemBlockWriter&) = delete;

    // A run item up to its text: the code, the text length (big-endian)
    // and the kRunFormatSize bytes of format. Its text follows with put.
    using RunHead = std::array<std::uint8_t, 3 + richdoc::kRunFormatSize>;
    static RunHead runHead(const std::uint8_t* format, std::uint16_t textLength) {
        return {richdoc::RunItem, static_cast<std::uint8_t>(textLength >> 8), static_cast<std::uint8_t>(textLength & 0xFF),
                format[0],        format[1],
                format[2],        format[3]};
    }
    // A paragraph item: the code and the kParagraphFormatSize bytes of
    // format.
    using ParagraphItem = std::array<std::uint8_t, 1 + richdoc::kParagraphFormatSize>;
    static ParagraphItem paragraph(const std::uint8_t* format) {
        ParagraphItem item{richdoc::ParagraphItem};
        std::memcpy(item.data() + 1, format, richdoc::kParagraphFormatSize);
        return item;
    }
    // An attachment item up to its data: the code, the kind and the data's
    // length (big-endian). Its data follows with put.
    using AttachmentHead = std::array<std::uint8_t, kAttachmentHeadSize>;
    static AttachmentHead attachmentHead(richdoc::AttachmentKind kind, std::uint32_t length) {
        AttachmentHead item{richdoc::AttachmentItem, kind};
        for (std::size_t i = 0; i < 4; ++i) item[2 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
        return item;
    }

    template <std::size_t N>
    bool put(const std::array<std::uint8_t, N>& item) {
        return put(item.data(), N);
    }
    bool put(const void* data, std::size_t size) {
        if (size > kSize) return flush() && forward(data, size);
        if (size > kSize - used_ && !flush()) return false;
        std::memcpy(block_.data() + used_, data, size);
        used_ += size;
        return true;
    }
    // Hands the block's bytes to the stream and empties the block.
    bool flush() {
        const std::size_t size = used_;
        used_ = 0;
        return size == 0 || forward(block_.data(), size);
    }

private:
    bool forward(const void* data, std::size_t size) {
        return stream_.writeBytes(data, static_cast<unsigned>(size)) == static_cast<int>(size);
    }

    OutputStream& stream_;
    std::size_t used_ = 0;
    // Only the bytes below used_ are ever read, but zeroed all the same: a
    // compiler cannot tell, and warns of reading it uninitialised. Once per
    // series of writes, it costs nothing measurable.
    std::array<std::uint8_t, kSize> block_{};
};

}  // namespace rtfqdoc
