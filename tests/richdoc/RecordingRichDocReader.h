#pragma once
// A RichDocReader that turns every hook into one text line, so that expected
// hook sequences read as text in a diff.
#include <string>
#include <vector>

#include "richdoc/RichDocReader.h"
#include "support/Printable.h"

namespace rtfqdoc::test {

inline std::string quoted(const void* data, std::int32_t length) {
    return "\"" + printable(data, static_cast<std::size_t>(length)) + "\"";
}

class RecordingRichDocReader : public RichDocReader {
public:
    using RichDocReader::RichDocReader;

    bool Paragraph() override {
        lines.push_back("Paragraph " + hexBytes(paragraphFormat_.data(), paragraphFormat_.size()));
        return failOn != "Paragraph";
    }
    bool Text(const char* text, std::int32_t length) override {
        lines.push_back("Text " + hexBytes(runFormat_.data(), runFormat_.size()) + " " +
                        quoted(text, length));
        return failOn != "Text";
    }
    void PackedFontNames(const std::uint8_t* block, std::int32_t length) override {
        lines.push_back("FontNames " + quoted(block, length));
    }
    void PackedColorTable(const std::uint8_t* table, std::int32_t length) override {
        lines.push_back("ColorTable " + hexBytes(table, static_cast<std::size_t>(length)));
    }
    void Attachment(richdoc::AttachmentKind kind, const std::uint8_t* data, std::int32_t length) override {
        lines.push_back("Attachment " + std::to_string(kind) + " " +
                        quoted(data, length));
    }

    std::vector<std::string> lines;
    std::string failOn;  // the hook that answers false
};

// Consecutive text pieces with the same run format joined into one line, to
// compare a stream cut into records with the same stream whole.
inline std::vector<std::string> joinTextPieces(const std::vector<std::string>& lines) {
    std::vector<std::string> joined;
    const std::size_t prefix = std::string("Text 00 00 00 00 ").size();
    for (const std::string& line : lines) {
        if (!joined.empty() && line.rfind("Text ", 0) == 0 && joined.back().size() >= prefix &&
            joined.back().compare(0, prefix, line, 0, prefix) == 0) {
            joined.back().pop_back();
            joined.back() += line.substr(prefix + 1);
        } else {
            joined.push_back(line);
        }
    }
    return joined;
}

}  // namespace rtfqdoc::test
