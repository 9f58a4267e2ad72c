#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "doc/DocumentWriter.h"
#include "support/Printable.h"

namespace rtfqdoc::test {

// A DocumentWriter that records every call as one line of text: the
// operation's name and its arguments separated by spaces ("SetBold 1",
// "AddFont Arial", "AddColor 255 0 0"). Text and data arguments are shown
// with printable(); packed formats and tables as hexadecimal bytes; a null
// string as "(null)". Every operation answers true unless its name is in
// failing. No stream is written.
class RecordingWriter : public DocumentWriter {
public:
    // The base gets a null stream; none of the overrides below reach the base class, so they never
    // use it.
    RecordingWriter() : DocumentWriter(nullptr) {}

    std::vector<std::string> lines;
    // Entries are matched against the first word of each line, so adding "SetBold" makes every
    // SetBold call answer false.
    std::set<std::string> failing;

    bool PutChar(int c) override { return add("PutChar", c); }
    bool Write(const char* data, std::uint32_t length) override {
        return add("Write " + printable(data, length));
    }
    bool WriteString(const char* text) override { return add("WriteString " + str(text)); }
    bool PutWord(std::uint16_t value) override { return add("PutWord", value); }
    bool Flush() override { return add("Flush"); }
    bool WriteDocumentHeader(std::uint32_t paragraphs, std::uint32_t runs, std::uint32_t textLength,
                             std::uint32_t tableLength) override {
        // For example, 3 paragraphs, 7 runs, 120 text bytes and a 40-byte table record as
        // "WriteDocumentHeader 3 7 120 40".
        return add("WriteDocumentHeader " + numbers({paragraphs, runs, textLength, tableLength}));
    }
    bool BeginDocument() override { return add("BeginDocument"); }
    bool EndDocument() override { return add("EndDocument"); }
    bool BeginFontTable() override { return add("BeginFontTable"); }
    bool EndFontTable() override { return add("EndFontTable"); }
    bool AddFont(const char* name) override { return add("AddFont " + str(name)); }
    bool WriteFontNames(const char* names, std::uint16_t length) override {
        // The names are printed by length, not up to a zero, so the separators show:
        // "Arial\0Times\0" with length 12 becomes "WriteFontNames 12 Arial\x00Times\x00".
        return add("WriteFontNames " + std::to_string(length) + " " + printable(names, length));
    }
    bool SetStyleSheet(const char* text) override { return add("SetStyleSheet " + str(text)); }
    bool SetDocumentInfo(const char* text) override { return add("SetDocumentInfo " + str(text)); }
    bool BeginColorTable() override { return add("BeginColorTable"); }
    bool EndColorTable() override { return add("EndColorTable"); }
    bool AddColor(int red, int green, int blue) override { return add("AddColor " + numbers({red, green, blue})); }
    bool WriteColorTable(const std::uint8_t* table, std::uint16_t length) override {
        // Raw table bytes, e.g. a first entry 0 255 0 0 shows as "00 FF 00 00".
        return add("WriteColorTable " + std::to_string(length) + " " + hexBytes(table, length));
    }
    bool SetBold(bool on) override { return add("SetBold", on); }
    bool SetItalic(bool on) override { return add("SetItalic", on); }
    bool SetUnderline(bool on) override { return add("SetUnderline", on); }
    bool SetStrikeout(bool on) override { return add("SetStrikeout", on); }
    bool SetSuperscript(bool on) override { return add("SetSuperscript", on); }
    bool SetSubscript(bool on) override { return add("SetSubscript", on); }
    bool SetColor(int index) override { return add("SetColor", index); }
    bool SetHighlight(int number) override { return add("SetHighlight", number); }
    bool SetFontAndSize(int font, int halfPoints) override {
        return add("SetFontAndSize " + numbers({font, halfPoints}));
    }
    bool SetFontSize(int halfPoints) override { return add("SetFontSize", halfPoints); }
    bool SetFont(int position) override { return add("SetFont", position); }
    bool EndParagraph() override { return add("EndParagraph"); }
    bool WriteNewline(int value) override { return add("WriteNewline", value); }
    bool ResetParagraphFormat() override { return add("ResetParagraphFormat"); }
    bool SetStyle(int number) override { return add("SetStyle", number); }
    bool SetAlignment(int alignment) override { return add("SetAlignment", alignment); }
    bool SetSpaceBefore(std::int16_t twips) override { return add("SetSpaceBefore", twips); }
    bool SetSpaceAfter(std::int16_t twips) override { return add("SetSpaceAfter", twips); }
    bool SetLeftIndent(std::int16_t twips) override { return add("SetLeftIndent", twips); }
    bool SetRightIndent(std::int16_t twips) override { return add("SetRightIndent", twips); }
    bool SetFirstLineIndent(std::int16_t twips) override { return add("SetFirstLineIndent", twips); }
    bool SetPageBreakBefore(bool on) override { return add("SetPageBreakBefore", on); }
    bool SetKeepTogether(bool on) override { return add("SetKeepTogether", on); }
    bool SetKeepWithNext(bool on) override { return add("SetKeepWithNext", on); }
    bool SetLineSpacing(std::int16_t twips) override { return add("SetLineSpacing", twips); }
    bool SetLineSpacingMultiple(bool on) override { return add("SetLineSpacingMultiple", on); }
    bool SetOutlineLevel(int level) override { return add("SetOutlineLevel", level); }
    bool PageBreak() override { return add("PageBreak"); }
    bool AddBookmark(const char* name) override { return add("AddBookmark " + str(name)); }
    bool AddPicture(const char* uniqueId, const char* data, std::uint32_t length) override {
        return add("AddPicture " + str(uniqueId) + " " + std::to_string(length) + " " + printable(data, length));
    }
    bool WriteAttachment(std::uint8_t category, richdoc::AttachmentKind kind, const char* data, std::uint32_t length) override {
        // The kind appears as its number, between the category and the length.
        return add("WriteAttachment " + numbers({category, kind, static_cast<std::int64_t>(length)}) + " " +
                   printable(data, length));
    }
    bool BeginRun(const std::uint8_t* format, std::uint16_t textLength) override {
        // Exactly 4 format bytes are read here and 12 in SetParagraphFormat, so callers must pass
        // at least that many.
        return add("BeginRun " + hexBytes(format, 4) + " " + std::to_string(textLength));
    }
    bool SetParagraphFormat(const std::uint8_t* format) override {
        return add("SetParagraphFormat " + hexBytes(format, 12));
    }

private:
    // A null pointer is checked first, because a std::string cannot be built from it.
    static std::string str(const char* text) { return text ? printable(std::string(text)) : "(null)"; }
    static std::string numbers(std::initializer_list<std::int64_t> values) {
        std::string text;
        // Only the first value goes in without a leading space: {255, 0, 0} gives "255 0 0".
        for (std::int64_t value : values) text += (text.empty() ? "" : " ") + std::to_string(value);
        return text;
    }
    bool add(std::string line) {
        // With no space in the line, find returns npos and substr keeps the whole line, so "Flush"
        // is its own name.
        const std::string name = line.substr(0, line.find(' '));
        // The line is stored before the failure check, so a call that answers false is still
        // recorded.
        lines.push_back(std::move(line));
        return failing.count(name) == 0;
    }
    bool add(const char* operation, std::int64_t value) {
        // Taking int64 lets one overload print bool (as 1 or 0), int16, uint16 and int arguments
        // alike.
        return add(std::string(operation) + " " + std::to_string(value));
    }
};

}  // namespace rtfqdoc::test
