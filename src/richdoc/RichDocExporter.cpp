/*
 * Turns the reader's hooks into DocumentWriter calls and holds back what the RTF needs later:
 * attachments are stored as they arrive and spent at the first paragraph or at picture markers.
 * The colorTableWritten_ flag links Text and PackedColorTable, so the default table is written at
 * most once.
 */
#include "richdoc/RichDocExporter.h"

#include <cstring>

namespace rtfqdoc {

using namespace richdoc;

RichDocExporter::RichDocExporter(PushbackReader* source, DocumentWriter* writer)
    : RichDocReader(source), writer_(*writer) {}

RichDocExporter::~RichDocExporter() = default;

bool RichDocExporter::Read() {
    if (!writer_.BeginDocument()) return false;
    // EndDocument runs even after a failed decode so the output is closed; the result is false if
    // either step failed.
    bool read = RichDocReader::Read();
    bool closed = writer_.EndDocument();
    return closed && read;
}

bool RichDocExporter::Text(const char* text, std::int32_t length) {
    if (!colorTableWritten_) PackedColorTable(kDefaultColorTable.data(), kColorTableSize);
    if (!isMarker(runFormat_)) {
        return writer_.BeginRun(runFormat_.data(), static_cast<std::uint16_t>(length)) &&
               writer_.Write(text, static_cast<std::uint32_t>(length));
    }
    const RunFields marker = RunFields::unpack(runFormat_);
    if (marker.kind == RunKind::Picture) {
        // Picture numbers index pictures_ in attachment order: the third picture attachment is
        // number 2.
        const std::size_t number = marker.picture;
        // A marker for a picture that was never stored has nothing to show;
        // writing nothing keeps the rest of the document.
        if (number >= pictures_.size()) return true;
        const std::string& picture = pictures_[number];
        return writer_.AddPicture(nullptr, picture.data(), static_cast<std::uint32_t>(picture.size()));
    }
    if (marker.kind == RunKind::Bookmark) {
        std::string name(text, static_cast<std::size_t>(length));
        return writer_.AddBookmark(name.c_str());
    }
    // A marker of any other kind fails this run, and with it the whole Read.
    return false;
}

bool RichDocExporter::Paragraph() {
    // The first paragraph has no open paragraph to close, so it alone emits the stored style sheet
    // and information; later ones end the previous paragraph after its line feed.
    if (firstParagraph_) {
        firstParagraph_ = false;
        if (!styleSheet_.empty()) writer_.SetStyleSheet(styleSheet_.c_str());
        if (!documentInfo_.empty()) writer_.SetDocumentInfo(documentInfo_.c_str());
        writer_.PutChar('\n');
    } else {
        writer_.PutChar('\n');
        writer_.EndParagraph();
    }
    return writer_.SetParagraphFormat(paragraphFormat_.data());
}

void RichDocExporter::PackedFontNames(const std::uint8_t* block, std::int32_t length) {
    if (length <= 0) return;
    const char* name = reinterpret_cast<const char*>(block);
    const char* end = name + length;
    writer_.BeginFontTable();
    // Splits the block at zero bytes: "A\0\0B" gives fonts A, an empty name, then B.
    while (name < end) {
        const void* zero = std::memchr(name, 0, static_cast<std::size_t>(end - name));
        if (zero) {
            writer_.AddFont(name);
            name = static_cast<const char*>(zero) + 1;
        } else {
            // A last name without its zero byte ends at the block's end.
            std::string last(name, end);
            writer_.AddFont(last.c_str());
            name = end;
        }
    }
    writer_.EndFontTable();
}

void RichDocExporter::PackedColorTable(const std::uint8_t* table, std::int32_t length) {
    colorTableWritten_ = true;
    writer_.WriteColorTable(table, static_cast<std::uint16_t>(length));
}

void RichDocExporter::Attachment(richdoc::AttachmentKind kind, const std::uint8_t* data, std::int32_t length) {
    const char* bytes = reinterpret_cast<const char*>(data);
    switch (kind) {
    // assign replaces, so only the last style sheet or information attachment is kept; pictures
    // accumulate.
    case StyleSheetAttachment: styleSheet_.assign(bytes, bytes + length); break;
    case InfoAttachment: documentInfo_.assign(bytes, bytes + length); break;
    case PictureAttachment: pictures_.emplace_back(bytes, bytes + length); break;
    default: break;
    }
}

}  // namespace rtfqdoc
