#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doc/RichDocFormat.h"
#include "doc/TextStreamWriter.h"

namespace rtfqdoc {

// The DocumentWriter that renders a document as an HTML fragment for a
// preview: one <div class="rtfqdoc-document"> holding a <p> per paragraph
// and a <span> per run, in UTF-8. It speaks the packed family the
// rich-document exporter drives (font table, colour table, paragraph
// formats, runs, bookmarks, pictures); the logical property operations and
// the style sheet and document information texts have no place in a preview
// and are ignored.
//
// Everything that comes from the document is escaped: text and names are
// code page 1252, turned into UTF-8 with & < > " ' as character references
// and control characters other than tab, line feed and carriage return as
// U+FFFD; font names are CSS-escaped inside their attribute. So no input can
// open an element, an attribute or a style of its own.
//
// Unlike RTF, HTML closes what it opens, so the writer keeps the open
// paragraph and run: a run closes the one before it, a paragraph format or
// EndParagraph closes the paragraph, EndDocument closes everything. Every
// operation reports a stream failure as false and leaves what it had
// written. One writer serves one document: BeginDocument, operations,
// EndDocument.
class HtmlWriter : public TextStreamWriter {
public:
    // stream is not owned and must outlive the writer.
    explicit HtmlWriter(OutputStream* stream);

    // Document text, escaped (see above). Outside a run it goes straight
    // into the fragment: the exporter's line feed between paragraphs is
    // white space there.
    bool PutChar(int c) override;
    bool Write(const char* data, std::uint32_t length) override;
    bool WriteString(const char* text) override;
    // Nothing: the rich document's items have no HTML form.
    bool WriteDocumentHeader(std::uint32_t paragraphCount, std::uint32_t runCount, std::uint32_t textLength,
                             std::uint32_t tableLength) override;
    bool WriteFontNames(const char* names, std::uint16_t length) override;
    // The opening <div class="rtfqdoc-document">.
    bool BeginDocument() override;
    // Closes the open run, paragraph and the document's <div>, then Flush.
    bool EndDocument() override;
    // Starts an empty font table; fonts are numbered from 0 in AddFont order.
    bool BeginFontTable() override;
    bool AddFont(const char* name) override;
    // Takes the rich document's 32 colours (128 bytes): entries 1-15 are the
    // text colours, 17-31 the highlight colours 1-15. Until a table comes,
    // the document's default table holds.
    bool WriteColorTable(const std::uint8_t* table, std::uint16_t length) override;
    // Closes the open paragraph; with none open, writes an empty one.
    bool EndParagraph() override;
    // A bookmark as an empty <a class="rtfqdoc-bookmark" data-name="...">.
    bool AddBookmark(const char* name) override;
    // data is the picture's RTF group. PNG, JPEG and GIF pictures become an
    // <img> with the picture inline as a data URL, sized as the RTF asks;
    // any other picture becomes a <span class="rtfqdoc-picture"> naming its
    // format. The identifier is not used.
    bool AddPicture(const char* uniqueId, const char* data, std::uint32_t length) override;
    // A <span> with the run's font, size, colour and highlight, holding <b>
    // <i> <u> <s> and <sup> or <sub> as its flags say; the text follows
    // through Write. A run outside a paragraph opens one with the default
    // format. The text length is not used.
    bool BeginRun(const std::uint8_t* format, std::uint16_t textLength) override;
    // Closes the open paragraph and opens a <p> with the format's margins,
    // first-line indent, alignment, line height and page-break rules; an
    // outline level makes it a heading for assistive technology.
    bool SetParagraphFormat(const std::uint8_t* format) override;

private:
    bool raw(std::string_view text);
    bool closeRun();
    bool closeParagraph();
    bool openParagraph(const std::uint8_t* format);
    void appendColor(const char* property, int entry);

    std::vector<std::string> fonts_;
    std::array<std::uint8_t, richdoc::kColorTableSize> colors_;
    bool paragraphOpen_ = false;
    // Whether the open paragraph shows anything: an empty one gets a line
    // break, or HTML would give it no height at all.
    bool paragraphHasContent_ = false;
    bool runOpen_ = false;
    // The closing tags of the open run, innermost first.
    std::string runClose_;
    // Reused for every tag, so that a run costs no allocation.
    std::string tag_;
};

}  // namespace rtfqdoc
