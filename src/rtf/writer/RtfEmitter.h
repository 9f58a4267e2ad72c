#pragma once
#include "rtf/RtfControlWord.h"

namespace rtfqdoc {

// The source of every piece of RTF markup the RTF writer sends out: it asks
// the emitter for a text and writes that text unchanged. Operations that
// return const char* give a group piece, valid until the next operation of
// the same emitter that composes a piece; operations that return a control
// word give the emitter's one control word, whose Text() is its text form.
// No operation writes anything or fails. The operations are listed in slot
// order, which is part of the interface.
class RtfEmitter {
public:
    virtual ~RtfEmitter() = default;

    // "{\rtf1"
    virtual const char* DocumentOpen() = 0;
    // " }"
    virtual const char* DocumentClose() = 0;
    // "{\fonttbl "
    virtual const char* FontTableOpen() = 0;
    // "}"
    virtual const char* FontTableClose() = 0;
    // "{\fN \fcharset0 name;}" with N the next font number (0, 1, 2 ... over
    // the emitter's life, across font tables); the name goes out escaped
    // (a backslash and the braces with a backslash; ";", control characters
    // and bytes above 0x7F as \'xx), so that it cannot end its entry early.
    virtual const char* FontEntry(const char* name) = 0;
    // "{\colortbl;": also declares colour 0, the automatic colour.
    virtual const char* ColorTableOpen() = 0;
    // "}"
    virtual const char* ColorTableClose() = 0;
    // "\redR\greenG\blueB;" with the low 8 bits of each argument, no space.
    virtual const char* ColorEntry(int red, int green, int blue) = 0;

    // On: \b, off: \b0 (likewise the next three).
    virtual RtfControlWord& BoldWord(bool on) = 0;
    virtual RtfControlWord& ItalicWord(bool on) = 0;
    virtual RtfControlWord& UnderlineWord(bool on) = 0;
    virtual RtfControlWord& StrikeWord(bool on) = 0;
    // On: \super or \sub; off: \nosupersub.
    virtual RtfControlWord& SuperWord(bool on) = 0;
    virtual RtfControlWord& SubWord(bool on) = 0;
    virtual RtfControlWord& NoSuperSubWord() = 0;
    virtual RtfControlWord& FontSizeWord(int n) = 0;
    virtual RtfControlWord& FontWord(int n) = 0;
    virtual RtfControlWord& ColorWord(int n) = 0;
    // \highlightN with N raised by one from 8 on: the rich document's
    // highlights 1..15 land on colour-table positions 1..7 and 9..16,
    // skipping white at 8.
    virtual RtfControlWord& HighlightWord(int n) = 0;
    virtual RtfControlWord& ParWord() = 0;
    // "\  " (a control space).
    virtual RtfControlWord& SpaceSymbol() = 0;
    virtual RtfControlWord& PardWord() = 0;
    virtual RtfControlWord& StyleWord(int n) = 0;
    // 1 \qc, 2 \qr, 3 \qj, anything else \ql.
    virtual RtfControlWord& AlignWord(int n) = 0;
    virtual RtfControlWord& SpaceBeforeWord(int n) = 0;
    virtual RtfControlWord& SpaceAfterWord(int n) = 0;
    virtual RtfControlWord& LeftIndentWord(int n) = 0;
    virtual RtfControlWord& RightIndentWord(int n) = 0;
    virtual RtfControlWord& FirstIndentWord(int n) = 0;
    virtual RtfControlWord& PageBreakBeforeWord() = 0;
    virtual RtfControlWord& KeepWord() = 0;
    virtual RtfControlWord& KeepNextWord() = 0;
    virtual RtfControlWord& LineSpacingWord(int n) = 0;
    virtual RtfControlWord& LineMultipleWord(int n) = 0;
    virtual RtfControlWord& OutlineLevelWord(int n) = 0;
    virtual RtfControlWord& PageWord() = 0;
};

}  // namespace rtfqdoc
