#pragma once
#include <cstdint>

#include "doc/RichDocFormat.h"
#include "io/PushbackReader.h"

namespace rtfqdoc {

// The base of every producer of document events. The owner builds a reader
// on a PushbackReader (which must outlive it), calls Read once, and reads
// errorCode when Read answered false. Read raises the hooks below on the
// reader itself, in document order, from the calling thread only; a
// formatting hook applies to the text raised after it. Every formatting hook
// has an empty body, so a subclass overrides only what it needs. Sizes are in
// half-points, distances in twips.
class DocumentReader {
public:
    static constexpr int kTextBufferSize = 4096;

    explicit DocumentReader(PushbackReader* source) : source_(source) {}
    virtual ~DocumentReader() = default;
    DocumentReader(const DocumentReader&) = delete;
    DocumentReader& operator=(const DocumentReader&) = delete;

    // Reads the whole input; true when it was read to its end without error.
    virtual bool Read() = 0;
    // length text bytes (zero-terminated when they come from the RTF
    // reader); false stops the reader.
    virtual bool Text(const char* text, std::int32_t length) = 0;
    virtual void Bold(bool /*on*/) {}
    virtual void Underline(bool /*on*/) {}
    virtual void Italic(bool /*on*/) {}
    virtual void Strike(bool /*on*/) {}
    virtual void Superscript(bool /*on*/) {}
    virtual void Subscript(bool /*on*/) {}
    virtual void TextColor(std::int32_t /*color*/) {}
    virtual void Highlight(std::int32_t /*highlight*/) {}
    virtual void FontSize(std::int32_t /*halfPoints*/) {}
    virtual void Font(std::int32_t /*font*/) {}
    // The current paragraph ends here; false reports a failure.
    virtual bool Paragraph() { return true; }
    virtual void Style(std::int32_t /*style*/) {}
    // 0 left, 1 centred, 2 right, 3 justified.
    virtual void Alignment(std::int32_t /*alignment*/) {}
    virtual void LeftIndent(std::int32_t /*twips*/) {}
    virtual void RightIndent(std::int32_t /*twips*/) {}
    virtual void FirstLineIndent(std::int32_t /*twips*/) {}
    virtual void PageBreakBefore(bool /*on*/) {}
    virtual void KeepTogether(bool /*on*/) {}
    virtual void KeepWithNext(bool /*on*/) {}
    virtual void LineSpacing(std::int32_t /*twips*/) {}
    virtual void LineSpacingMultiple(std::int32_t /*multiple*/) {}
    // identifier is empty when there is none; data is the picture's whole
    // group text.
    virtual void Picture(const char* /*identifier*/, const char* /*data*/, std::int32_t /*length*/) {}
    virtual void Bookmark(const char* /*name*/) {}
    virtual void ColorTableEntry(std::int32_t /*red*/, std::int32_t /*green*/, std::int32_t /*blue*/) {}
    virtual void PackedFontNames(const std::uint8_t* /*names*/, std::int32_t /*length*/) {}
    virtual void PackedColorTable(const std::uint8_t* /*table*/, std::int32_t /*length*/) {}
    virtual void Attachment(richdoc::AttachmentKind /*kind*/, const std::uint8_t* /*data*/, std::int32_t /*length*/) {}

    int errorCode() const { return errorCode_; }

protected:
    PushbackReader* source_;
    char textBuffer_[kTextBufferSize] = {};
    std::int32_t textCount_ = 0;
    int errorCode_ = 0;
};

}  // namespace rtfqdoc
