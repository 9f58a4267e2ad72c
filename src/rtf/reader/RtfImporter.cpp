#include "rtf/reader/RtfImporter.h"

namespace rtfqdoc {

RtfImporter::RtfImporter(PushbackReader* source, DocumentWriter* writer, bool keepStyleSheet, bool keepPictures)
    : RtfReader(source), writer_(writer), keepStyleSheet_(keepStyleSheet), keepPictures_(keepPictures) {}

bool RtfImporter::Read() {
    if (!writer_->BeginDocument()) return false;
    if (!RtfReader::Read()) return false;
    return writer_->EndDocument();
}

bool RtfImporter::Text(const char* text, std::int32_t) { return writer_->WriteString(text); }

void RtfImporter::Font(std::int32_t number) {
    std::size_t position = 0;
    if (number != 0) {
        if (const auto found = firstOtherPosition_.find(number); found != firstOtherPosition_.end())
            position = zeroFonts_.size() + found->second;
    }
    writer_->SetFont(static_cast<int>(position));
}

void RtfImporter::FontTableEntry(std::int32_t number, const char* name) {
    if (number == 0) {
        zeroFonts_.emplace_back(name);
        return;
    }
    firstOtherPosition_.try_emplace(number, otherFonts_.size());
    otherFonts_.emplace_back(name);
}

void RtfImporter::FontTableEnd() {
    writer_->BeginFontTable();
    for (auto name = zeroFonts_.rbegin(); name != zeroFonts_.rend(); ++name) writer_->AddFont(name->c_str());
    for (const std::string& name : otherFonts_) writer_->AddFont(name.c_str());
    writer_->EndFontTable();
    Font(defaultFont_);
}

void RtfImporter::StyleSheet(const char* text) {
    if (keepStyleSheet_) writer_->SetStyleSheet(text);
}

void RtfImporter::Picture(const char* identifier, const char* data, std::int32_t length) {
    if (keepPictures_) writer_->AddPicture(identifier, data, static_cast<std::uint32_t>(length));
}

int RtfImporter::DrawingObject() {
    setSkipping(false);
    return 0;
}

}  // namespace rtfqdoc
