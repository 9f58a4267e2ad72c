#pragma once
#include <cstdint>
#include <string>

#include "rtf/writer/RtfEmitter.h"

namespace rtfqdoc {

// The RTF emitter of this system. Every word operation fills the emitter's
// one control word and returns it; group pieces are composed in the
// emitter's text buffer. Not for use by two threads at once.
class StandardRtfEmitter : public RtfEmitter {
public:
    // charsetSelector 0: font entries carry \fcharset0; 1: \fcharset77; any
    // other value: no character-set word.
    explicit StandardRtfEmitter(std::int32_t charsetSelector = 0);

    const char* DocumentOpen() override;
    const char* DocumentClose() override;
    const char* FontTableOpen() override;
    const char* FontTableClose() override;
    const char* FontEntry(const char* name) override;
    const char* ColorTableOpen() override;
    const char* ColorTableClose() override;
    const char* ColorEntry(int red, int green, int blue) override;
    RtfControlWord& BoldWord(bool on) override;
    RtfControlWord& ItalicWord(bool on) override;
    RtfControlWord& UnderlineWord(bool on) override;
    RtfControlWord& StrikeWord(bool on) override;
    RtfControlWord& SuperWord(bool on) override;
    RtfControlWord& SubWord(bool on) override;
    RtfControlWord& NoSuperSubWord() override;
    RtfControlWord& FontSizeWord(int n) override;
    RtfControlWord& FontWord(int n) override;
    RtfControlWord& ColorWord(int n) override;
    RtfControlWord& HighlightWord(int n) override;
    RtfControlWord& ParWord() override;
    RtfControlWord& SpaceSymbol() override;
    RtfControlWord& PardWord() override;
    RtfControlWord& StyleWord(int n) override;
    RtfControlWord& AlignWord(int n) override;
    RtfControlWord& SpaceBeforeWord(int n) override;
    RtfControlWord& SpaceAfterWord(int n) override;
    RtfControlWord& LeftIndentWord(int n) override;
    RtfControlWord& RightIndentWord(int n) override;
    RtfControlWord& FirstIndentWord(int n) override;
    RtfControlWord& PageBreakBeforeWord() override;
    RtfControlWord& KeepWord() override;
    RtfControlWord& KeepNextWord() override;
    RtfControlWord& LineSpacingWord(int n) override;
    RtfControlWord& LineMultipleWord(int n) override;
    RtfControlWord& OutlineLevelWord(int n) override;
    RtfControlWord& PageWord() override;

    // The control word set to name, with parameterText as its parameter
    // (and its decimal value) when given, without a parameter otherwise.
    RtfControlWord& SetWord(const char* name, const char* parameterText = nullptr);
    // The control word set to name with n as parameter.
    RtfControlWord& SetWordNumber(const char* name, std::int32_t n);
    // \mac for set 1, \ansi for every other value.
    RtfControlWord& CharsetWord(int set);

private:
    std::int32_t charsetSelector_;
    RtfControlWord word_;
    std::int32_t fontCounter_ = 0;
    // A growing buffer rather than a fixed one: font names come from the
    // rich document's font-name block, which sets them no length limit.
    std::string text_;
};

}  // namespace rtfqdoc
