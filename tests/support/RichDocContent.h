#pragma once
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "doc/RichDocFormat.h"
#include "io/FileInputStream.h"
#include "io/PushbackReader.h"
#include "pdb/DocDatabase.h"
#include "pdb/TextInputStream.h"
#include "richdoc/RichDocReader.h"
#include "support/Printable.h"

// The paragraphs and runs of a rich document file, read with the decoder, to
// compare two documents or to get at their text.
namespace rtfqdoc::test {

struct RichDocContent {
    struct Run {
        richdoc::RunFormat format;
        std::string text;
        bool marker() const { return (format[3] & richdoc::MarkerFlag) != 0; }
    };
    struct Paragraph {
        richdoc::ParagraphFormat format;
        std::vector<Run> runs;
    };

    bool read = false;  // the file is a readable rich document
    std::vector<Paragraph> paragraphs;
    std::vector<std::string> fonts;
    std::array<std::uint8_t, richdoc::kColorTableSize> colors = richdoc::kDefaultColorTable;

    // The document's text: the text of the runs that are not markers, with a
    // line feed between paragraphs.
    std::string text() const {
        std::string all;
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            if (i > 0) all += '\n';
            for (const Run& run : paragraphs[i].runs) {
                if (!run.marker()) all += run.text;
            }
        }
        return all;
    }

    // A run format as its meaning, independent of how the document numbers
    // its fonts and colours: font name, size, text colour as RGB, highlight
    // number and flags, superscript standing for both bits (as the format
    // defines). Markers stay as their bytes.
    std::string describe(const richdoc::RunFormat& format) const {
        if ((format[3] & richdoc::MarkerFlag) != 0) return "marker " + hexBytes(format.data(), format.size());
        std::string font = format[0] < fonts.size() ? fonts[format[0]] : "font " + std::to_string(format[0]);
        unsigned color = format[2] & 0x0F;
        std::string rgb = color == 0 ? "auto" : hexBytes(colors.data() + 4 * color + 1, 3);
        std::uint8_t flags = format[3];
        if ((flags & richdoc::SuperscriptFlag) != 0) flags &= static_cast<std::uint8_t>(~richdoc::SubscriptFlag);
        return "[" + font + "] " + hexBytes(&format[1], 1) + " [" + rgb + "] " + std::to_string(format[2] >> 4) + " " +
               hexBytes(&flags, 1);
    }

    // One line per paragraph ("P <format>") and per run ("R <format> text"),
    // with neighbouring runs of one format joined and empty text runs
    // dropped, so that documents that cut their runs differently compare
    // equal.
    std::vector<std::string> outline() const {
        std::vector<std::string> lines;
        for (const Paragraph& paragraph : paragraphs) {
            lines.push_back("P " + hexBytes(paragraph.format.data(), paragraph.format.size()));
            std::size_t runStart = lines.size();
            const Run* previous = nullptr;
            for (const Run& run : paragraph.runs) {
                if (!run.marker() && run.text.empty()) continue;
                if (previous && !run.marker() && !previous->marker() &&
                    describe(previous->format) == describe(run.format) &&
                    lines.size() > runStart) {
                    lines.back() += printable(run.text);
                } else {
                    lines.push_back("R " + describe(run.format) + " " + printable(run.text));
                }
                previous = &run;
            }
        }
        return lines;
    }
};

class RichDocContentReader : public RichDocReader {
public:
    RichDocContentReader(PushbackReader* source, RichDocContent& content)
        : RichDocReader(source), content_(content) {}

    bool Paragraph() override {
        content_.paragraphs.push_back({paragraphFormat_, {}});
        return true;
    }
    bool Text(const char* text, std::int32_t length) override {
        if (content_.paragraphs.empty()) content_.paragraphs.push_back({});
        content_.paragraphs.back().runs.push_back({runFormat_, std::string(text, static_cast<std::size_t>(length))});
        return true;
    }

    void PackedFontNames(const std::uint8_t* block, std::int32_t length) override {
        content_.fonts.clear();
        const char* name = reinterpret_cast<const char*>(block);
        const char* end = name + length;
        while (name < end) {
            const char* zero = std::find(name, end, '\0');
            content_.fonts.emplace_back(name, zero);
            name = zero + 1;
        }
    }
    void PackedColorTable(const std::uint8_t* table, std::int32_t) override {
        std::copy(table, table + richdoc::kColorTableSize, content_.colors.begin());
    }

private:
    RichDocContent& content_;
};

inline RichDocContent readRichDocContent(const std::string& path) {
    RichDocContent content;
    FileInputStream input;
    DocDatabase database("", 4096);
    if (!input.open(path.c_str()) || !database.read(input) || !database.decompressText() ||
        !database.isRichDocument()) {
        return content;
    }
    TextInputStream text(database);
    PushbackReader source(text);
    RichDocContentReader reader(&source, content);
    content.read = reader.Read();
    return content;
}

}  // namespace rtfqdoc::test
