#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/MemoryStreams.h"
#include "io/PushbackReader.h"
#include "rtf/reader/RtfReader.h"
#include "support/Printable.h"

namespace rtfqdoc::test {

// An RtfReader that turns every hook it receives into one line of text
// ("Bold 1", "Text hello", "FontTableEntry 0 Arial"), so that tests compare
// hook sequences as text. The results of the hooks that answer are set
// through the public fields. GroupOpened is recorded only when
// recordGroups is set (every brace raises it).
class RecordingReader : public RtfReader {
public:
    explicit RecordingReader(PushbackReader* source) : RtfReader(source) {}

    std::vector<std::string> lines;

    // Text answers false from this call on (counting from 0); -1: never.
    int textFailsFrom = -1;
    bool paragraphResult = true;
    int groupOpenedResult = 0;
    int groupSkipChangedResult = 0;
    int unknownWordResult = 0;
    bool recordGroups = false;

    bool Text(const char* text, std::int32_t length) override {
        add("Text " + printable(text, static_cast<std::size_t>(length)));
        return textFailsFrom < 0 || textCalls_++ < textFailsFrom;
    }
    void Bold(bool on) override { add("Bold", on); }
    void Underline(bool on) override { add("Underline", on); }
    void Italic(bool on) override { add("Italic", on); }
    void Strike(bool on) override { add("Strike", on); }
    void Superscript(bool on) override { add("Superscript", on); }
    void Subscript(bool on) override { add("Subscript", on); }
    void TextColor(std::int32_t index) override { add("TextColor", index); }
    void Highlight(std::int32_t index) override { add("Highlight", index); }
    void FontSize(std::int32_t size) override { add("FontSize", size); }
    void Font(std::int32_t number) override { add("Font", number); }
    bool Paragraph() override {
        add("Paragraph");
        return paragraphResult;
    }
    void Style(std::int32_t number) override { add("Style", number); }
    void Alignment(std::int32_t code) override { add("Alignment", code); }
    void LeftIndent(std::int32_t twips) override { add("LeftIndent", twips); }
    void RightIndent(std::int32_t twips) override { add("RightIndent", twips); }
    void FirstLineIndent(std::int32_t twips) override { add("FirstLineIndent", twips); }
    void PageBreakBefore(bool on) override { add("PageBreakBefore", on); }
    void KeepTogether(bool on) override { add("KeepTogether", on); }
    void KeepWithNext(bool on) override { add("KeepWithNext", on); }
    void LineSpacing(std::int32_t value) override { add("LineSpacing", value); }
    void LineSpacingMultiple(std::int32_t value) override { add("LineSpacingMultiple", value); }
    void Picture(const char* identifier, const char* data, std::int32_t length) override {
        add(std::string("Picture [") + identifier + "] " + printable(data, static_cast<std::size_t>(length)));
    }
    void Bookmark(const char* name) override { add(std::string("Bookmark ") + name); }
    void ColorTableEntry(std::int32_t red, std::int32_t green, std::int32_t blue) override {
        add("ColorTableEntry " + std::to_string(red) + " " + std::to_string(green) + " " + std::to_string(blue));
    }
    void SpaceBefore(std::int32_t twips) override { add("SpaceBefore", twips); }
    void SpaceAfter(std::int32_t twips) override { add("SpaceAfter", twips); }
    void OutlineLevel(std::int32_t level) override { add("OutlineLevel", level); }
    void PageBreak() override { add("PageBreak"); }
    void SectionPageBreak() override { add("SectionPageBreak"); }
    int DefaultFontWord(const RtfControlWord& word, std::int32_t number) override {
        add("DefaultFontWord", number);
        return RtfReader::DefaultFontWord(word, number);
    }
    void DefaultFont(std::int32_t number) override { add("DefaultFont", number); }
    void FontTableBegin() override { add("FontTableBegin"); }
    void FontTableEnd() override { add("FontTableEnd"); }
    void FontTableEntry(std::int32_t number, const char* name) override {
        add("FontTableEntry " + std::to_string(number) + " " + printable(std::string(name)));
    }
    void ColorTableBegin() override { add("ColorTableBegin"); }
    void ColorTableEnd() override { add("ColorTableEnd"); }
    void Charset(bool mac) override {
        add("Charset", mac);
        RtfReader::Charset(mac);
    }
    void StyleSheet(const char* text) override { add("StyleSheet " + printable(std::string(text))); }
    void Info(const char* text) override { add("Info " + printable(std::string(text))); }
    int GroupOpened() override {
        if (recordGroups) add("GroupOpened");
        return groupOpenedResult;
    }
    int GroupSkipChanged(bool skipping) override {
        add("GroupSkipChanged", skipping);
        return groupSkipChangedResult;
    }
    int UnknownWord(const RtfControlWord& word) override {
        add(std::string("UnknownWord ") + printable(std::string(word.name)) +
            (word.hasParameter ? word.parameterText : ""));
        return unknownWordResult;
    }
    int StarDestination(const RtfControlWord& word) override {
        add("StarDestination");
        return RtfReader::StarDestination(word);
    }
    int DrawingObject() override {
        add("DrawingObject");
        return RtfReader::DrawingObject();
    }

private:
    // Built in place: GCC 12 at link time misreads a 16-letter hook name
    // moved through a temporary string as read past its end.
    void add(std::string_view line) { lines.emplace_back(line); }
    void add(const char* hook, std::int64_t value) { lines.push_back(std::string(hook) + " " + std::to_string(value)); }

    int textCalls_ = 0;
};

// What a RecordingReader raised and answered for one input.
struct RecordedRead {
    bool result;
    int errorCode;
    std::vector<std::string> lines;

    // The lines joined by line feeds, for readable diffs.
    std::string hooks() const {
        std::string text;
        for (const std::string& line : lines) (text += line) += '\n';
        return text;
    }
};

// Reads rtf with a RecordingReader, set up by configure, over a memory
// stream delivered in chunks of chunkSize bytes (one chunk when 0).
template <typename Configure>
    requires std::invocable<Configure&, RecordingReader&>
RecordedRead recordRead(const std::string& rtf, Configure&& configure, std::size_t chunkSize = 0) {
    MemoryInputStream input(rtf, chunkSize);
    PushbackReader source(input);
    RecordingReader reader(&source);
    configure(reader);
    const bool result = reader.Read();
    return {result, reader.errorCode(), std::move(reader.lines)};
}

inline RecordedRead recordRead(const std::string& rtf, std::size_t chunkSize = 0) {
    return recordRead(rtf, [](RecordingReader&) {}, chunkSize);
}

}  // namespace rtfqdoc::test
