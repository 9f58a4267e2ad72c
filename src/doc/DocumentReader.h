#pragma once
#include <cstdint>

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
    virtual void Bold(bool) {}
    virtual void Underline(bool) {}
    virtual void Italic(bool) {}
    virtual void Strike(bool) {}
    virtual void Superscript(bool) {}
    virtual void Subscript(bool) {}
    virtual void TextColor(std::int32_t) {}
    virtual void Highlight(std::int32_t) {}
    virtual void FontSize(std::int32_t) {}
    virtual void Font(std::int32_t) {}
    // The current paragraph ends here; false reports a failure.
    virtual bool Paragraph() { return true; }
    virtual void Style(std::int32_t) {}
    // 0 left, 1 centred, 2 right, 3 justified.
    virtual void Alignment(std::int32_t) {}
    virtual void LeftIndent(std::int32_t) {}
    virtual void RightIndent(std::int32_t) {}
    virtual void FirstLineIndent(std::int32_t) {}
    virtual void PageBreakBefore(bool) {}
    virtual void KeepTogether(bool) {}
    virtual void KeepWithNext(bool) {}
    virtual void LineSpacing(std::int32_t) {}
    virtual void LineSpacingMultiple(std::int32_t) {}
    // identifier is empty when there is none; data is the picture's whole
    // group text.
    virtual void Picture(const char*, const char*, std::int32_t) {}
    virtual void Bookmark(const char*) {}
    virtual void ColorTableEntry(std::int32_t, std::int32_t, std::int32_t) {}
    virtual void PackedFontNames(const std::uint8_t*, std::int32_t) {}
    virtual void PackedColorTable(const std::uint8_t*, std::int32_t) {}
    // Kinds: 0 style sheet text, 1 document information text, 2 picture.
    virtual void Attachment(int, const std::uint8_t*, std::int32_t) {}

    int errorCode() const { return errorCode_; }

protected:
    PushbackReader* source_;
    char textBuffer_[kTextBufferSize] = {};
    std::int32_t textCount_ = 0;
    int errorCode_ = 0;
};

}  // namespace rtfqdoc
