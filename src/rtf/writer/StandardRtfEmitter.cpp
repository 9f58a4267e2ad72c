/*
 * Produces the RTF keywords and group pieces that the writer sends out unescaped. Every word
 * method fills the single word_ and returns a reference to it, so a result holds only until the
 * next word call. Group pieces that vary are composed in text_ and returned as its c_str().
 * FontTableOpen and ColorTableOpen compose through SetWord as well, so they also replace word_.
 * Fixed pieces are string literals. Font numbers come from a counter that starts at 0 and rises
 * with each FontEntry call.
 */
#include "rtf/writer/StandardRtfEmitter.h"

#include <charconv>

#include "rtf/writer/RawRtf.h"

namespace rtfqdoc {

namespace {
// Twelve chars hold any int, the longest being "-2147483648" at 11, so to_chars cannot run out of
// room and its ptr marks the digits' end.
void appendNumber(std::string& text, int n) {
    char digits[12];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}
}  // namespace

StandardRtfEmitter::StandardRtfEmitter(std::int32_t charsetSelector) : charsetSelector_(charsetSelector) {
    // Reserving space up front keeps the usual pieces from reallocating text_.
    text_.reserve(256);
}

const char* StandardRtfEmitter::DocumentOpen() { return "{\\rtf1"; }

const char* StandardRtfEmitter::DocumentClose() { return " }"; }

const char* StandardRtfEmitter::FontTableOpen() {
    text_.assign(1, '{');
    text_.append(SetWord("fonttbl").Text());
    return text_.c_str();
}

const char* StandardRtfEmitter::FontTableClose() { return "}"; }

// Fonts are numbered in call order: the third entry is \f2. Selector 1 writes \fcharset77.
const char* StandardRtfEmitter::FontEntry(const char* name) {
    text_.assign(1, '{');
    text_.append(SetWordNumber("f", fontCounter_).Text());
    if (charsetSelector_ == 0 || charsetSelector_ == 1)
        text_.append(SetWordNumber("fcharset", charsetSelector_ == 0 ? 0 : 77).Text());
    // Escaped: a brace or a ";" in the name would end the entry or the
    // table early.
    appendEscapedName(text_, name, ";");
    text_.append(";}");
    ++fontCounter_;
    return text_.c_str();
}

const char* StandardRtfEmitter::ColorTableOpen() {
    text_.assign(1, '{');
    text_.append(SetWord("colortbl").Text());
    // A trailing space after the keyword is dropped so that ";" directly follows \colortbl, which
    // makes the empty entry 0.
    if (text_.back() == ' ') text_.pop_back();
    text_.push_back(';');
    return text_.c_str();
}

const char* StandardRtfEmitter::ColorTableClose() { return "}"; }

// Each component is masked into 0 to 255: 256 becomes 0 and -1 becomes 255. (255, 0, 0) gives
// "\red255\green0\blue0;".
const char* StandardRtfEmitter::ColorEntry(int red, int green, int blue) {
    text_.assign("\\red");
    appendNumber(text_, red & 0xFF);
    text_.append("\\green");
    appendNumber(text_, green & 0xFF);
    text_.append("\\blue");
    appendNumber(text_, blue & 0xFF);
    text_.push_back(';');
    return text_.c_str();
}

// A null parameter gives the bare word that switches the style on; "0" switches it off.
RtfControlWord& StandardRtfEmitter::BoldWord(bool on) { return SetWord("b", on ? nullptr : "0"); }
RtfControlWord& StandardRtfEmitter::ItalicWord(bool on) { return SetWord("i", on ? nullptr : "0"); }
RtfControlWord& StandardRtfEmitter::UnderlineWord(bool on) { return SetWord("ul", on ? nullptr : "0"); }
RtfControlWord& StandardRtfEmitter::StrikeWord(bool on) { return SetWord("strike", on ? nullptr : "0"); }
// Off writes \nosupersub, which clears superscript and subscript alike.
RtfControlWord& StandardRtfEmitter::SuperWord(bool on) { return SetWord(on ? "super" : "nosupersub"); }
RtfControlWord& StandardRtfEmitter::SubWord(bool on) { return SetWord(on ? "sub" : "nosupersub"); }
RtfControlWord& StandardRtfEmitter::NoSuperSubWord() { return SetWord("nosupersub"); }
RtfControlWord& StandardRtfEmitter::FontSizeWord(int n) { return SetWordNumber("fs", n); }
RtfControlWord& StandardRtfEmitter::FontWord(int n) { return SetWordNumber("f", n); }
RtfControlWord& StandardRtfEmitter::ColorWord(int n) { return SetWordNumber("cf", n); }
// Index 8 of the writer's colour table is white, so highlights from 8 up shift by one: highlight 8
// becomes \highlight9.
RtfControlWord& StandardRtfEmitter::HighlightWord(int n) { return SetWordNumber("highlight", n >= 8 ? n + 1 : n); }
RtfControlWord& StandardRtfEmitter::ParWord() { return SetWord("par"); }
RtfControlWord& StandardRtfEmitter::SpaceSymbol() { return SetWord(" "); }
RtfControlWord& StandardRtfEmitter::PardWord() { return SetWord("pard"); }
RtfControlWord& StandardRtfEmitter::StyleWord(int n) { return SetWordNumber("s", n); }

RtfControlWord& StandardRtfEmitter::AlignWord(int n) {
    static constexpr const char* kAlignments[] = {"ql", "qc", "qr", "qj"};
    // Values 0 to 3 select left, centre, right and justified; any other value falls back to \ql.
    return SetWord(n >= 0 && n < 4 ? kAlignments[n] : "ql");
}

RtfControlWord& StandardRtfEmitter::SpaceBeforeWord(int n) { return SetWordNumber("sb", n); }
RtfControlWord& StandardRtfEmitter::SpaceAfterWord(int n) { return SetWordNumber("sa", n); }
RtfControlWord& StandardRtfEmitter::LeftIndentWord(int n) { return SetWordNumber("li", n); }
RtfControlWord& StandardRtfEmitter::RightIndentWord(int n) { return SetWordNumber("ri", n); }
RtfControlWord& StandardRtfEmitter::FirstIndentWord(int n) { return SetWordNumber("fi", n); }
RtfControlWord& StandardRtfEmitter::PageBreakBeforeWord() { return SetWord("pagebb"); }
RtfControlWord& StandardRtfEmitter::KeepWord() { return SetWord("keep"); }
RtfControlWord& StandardRtfEmitter::KeepNextWord() { return SetWord("keepn"); }
RtfControlWord& StandardRtfEmitter::LineSpacingWord(int n) { return SetWordNumber("sl", n); }
RtfControlWord& StandardRtfEmitter::LineMultipleWord(int n) { return SetWordNumber("slmult", n); }
RtfControlWord& StandardRtfEmitter::OutlineLevelWord(int n) { return SetWordNumber("outlinelevel", n); }
RtfControlWord& StandardRtfEmitter::PageWord() { return SetWord("page"); }

RtfControlWord& StandardRtfEmitter::SetWord(const char* name, const char* parameterText) {
    word_.set(name, parameterText);
    return word_;
}

RtfControlWord& StandardRtfEmitter::SetWordNumber(const char* name, std::int32_t n) {
    word_.setNumber(name, n);
    return word_;
}

RtfControlWord& StandardRtfEmitter::CharsetWord(int set) { return SetWord(set == 1 ? "mac" : "ansi"); }

}  // namespace rtfqdoc
