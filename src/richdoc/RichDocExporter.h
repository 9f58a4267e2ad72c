#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "doc/DocumentWriter.h"
#include "richdoc/RichDocReader.h"

namespace rtfqdoc {

// Decodes a rich document into any DocumentWriter: the reader's hooks become
// writer operations. Driving an RtfWriter with character escaping, as the
// decode mode does, the output is the prolog; the font and colour tables
// where their items stand; at the first paragraph
// the stored style sheet and document information texts, a line feed and the
// paragraph format; each run's format and escaped text; a line feed and
// \par before each further paragraph; and the closing text, which is written
// also after a failed decode so that the RTF is always closed. A run before
// any colour table brings in the default colour table first.
class RichDocExporter : public RichDocReader {
public:
    // source and writer are not owned and must outlive the exporter.
    RichDocExporter(PushbackReader* source, DocumentWriter* writer);
    ~RichDocExporter() override;

    // BeginDocument, the document's operations, EndDocument. False when
    // BeginDocument fails (nothing else is then done), when the item stream
    // is invalid, when a run or paragraph cannot be written, or when
    // EndDocument fails. What was written stays with the writer.
    bool Read() override;
    // A run's format and escaped text. A picture marker writes the stored
    // picture of its number (nothing when there is none); a bookmark marker
    // writes a bookmark named by the text (false for a name over 255 bytes);
    // any other marker byte fails.
    bool Text(const char* text, std::int32_t length) override;
    bool Paragraph() override;
    void PackedFontNames(const std::uint8_t* block, std::int32_t length) override;
    void PackedColorTable(const std::uint8_t* table, std::int32_t length) override;
    // Keeps the style sheet (kind 0), document information (kind 1) and
    // pictures (kind 2); other kinds are ignored.
    void Attachment(richdoc::AttachmentKind kind, const std::uint8_t* data, std::int32_t length) override;

private:
    DocumentWriter& writer_;
    bool firstParagraph_ = true;
    std::string styleSheet_;
    std::string documentInfo_;
    std::vector<std::string> pictures_;
    bool colorTableWritten_ = false;
};

}  // namespace rtfqdoc
