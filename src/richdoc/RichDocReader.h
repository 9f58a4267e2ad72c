#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "doc/DocumentReader.h"
#include "doc/RichDocFormat.h"

namespace rtfqdoc {

// Walks the item stream of a rich document and raises the reader hooks for
// what it finds. Its bytes come from the source's InputStream through
// readChunk, one text-area record per chunk (a chunk of length 0 ends the
// stream); the push-back reader's byte operations are not used. Any field of
// any item may continue from one chunk into the next.
//
// Hooks, in document order: Paragraph for each paragraph item (the format is
// in paragraphFormat_), Text for the text of each run item (the format is in
// runFormat_), PackedFontNames, PackedColorTable (always 128 bytes) and
// Attachment. Header, mark and extension items raise nothing.
class RichDocReader : public DocumentReader {
public:
    explicit RichDocReader(PushbackReader* source);
    ~RichDocReader() override;

    // True when the stream ends at an item boundary (an empty stream is an
    // empty document). False at once, after the hooks raised so far, when an
    // item code is undefined (0x07..0x3F), a font-name or attachment length
    // is 0, a colour-table length is not 128, the stream ends inside an item,
    // or Paragraph or Text answers false. A hostile length never makes the
    // reader allocate more than the bytes actually present. errorCode stays
    // 0 whatever happens.
    bool Read() override;
    // Receives run text as pointers into the chunk, never copied: a run whose
    // text continues into the next chunk arrives as one piece per chunk. A
    // marker run (run format byte 3 bit 7 set) arrives in exactly one piece,
    // joined when it spans chunks, so that a bookmark name stays whole. An
    // empty run arrives once with length 0. This default ignores the text.
    bool Text(const char* text, std::int32_t length) override;
    // Run items read so far, markers included: a run whose text spans
    // chunks raises Text once per piece but counts once here.
    std::uint64_t runCount() const { return runCount_; }

protected:
    richdoc::RunFormat runFormat_ = richdoc::kDefaultRunFormat;
    richdoc::ParagraphFormat paragraphFormat_ = {};

private:
    bool nextChunk();
    bool take(std::uint8_t* out, std::size_t count);
    bool skip(std::size_t count);
    bool takeNumber(int width, std::uint32_t& value);
    bool takeBlock(std::vector<std::uint8_t>& block, std::uint32_t count);
    bool readItem(std::uint8_t code);
    bool readParagraph(int formatBytes);
    bool readRun();
    bool readFontNames();
    bool readAttachment();
    bool readColorTable();

    const std::uint8_t* chunk_ = nullptr;
    std::size_t left_ = 0;
    bool ended_ = false;
    std::uint64_t runCount_ = 0;
};

}  // namespace rtfqdoc
