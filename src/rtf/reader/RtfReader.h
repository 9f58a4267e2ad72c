#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "doc/DocumentReader.h"
#include "rtf/RtfControlWord.h"
#include "rtf/SpecialChars.h"
#include "rtf/reader/GroupStack.h"
#include "rtf/reader/PropertyAnnouncer.h"
#include "rtf/reader/ReaderError.h"
#include "rtf/reader/RtfProperties.h"
#include "rtf/reader/RtfTokenizer.h"
#include "rtf/reader/ShadingPalette.h"
#include "rtf/reader/WordIndex.h"

namespace rtfqdoc {

// The DocumentReader that parses Rich Text Format (ANSI and Mac character
// sets). Text reaches Text in runs of at most 4095 bytes, zero-terminated,
// in code page 1252 (a \mac document's characters are translated; a \uN
// escape whose character the code page holds becomes that byte and its
// \ucN fallback is dropped, any other keeps its fallback; a UTF-8
// byte-order mark at the start of the input is not text); hidden text (\v)
// is not raised; formatting hooks are raised only when a reported property
// changes; the font table, colour table, style sheet, document information,
// pictures and bookmarks are raised as destinations. Text stays pure: only
// a subclass is ever built.
//
// Superscript and Subscript also follow \upN and \dnN (the baseline raised
// or lowered by N half-points; 0 ends either). Highlight raises the
// \highlight number of a fixed highlight colour: for \highlightN and
// character shading (\chcbpatN) the one nearest to colour-table entry N, or
// 0 for none (white, an empty entry); \highlightN without such an entry
// raises N itself, and \chcbpatN raises 0.
//
// Read answers false and leaves a code in errorCode(), the readerCode() of
// the ReaderError that failureCause() names:
//   1  UnopenedGroupClosed: a "}" with no open group
//   3  GroupsLeftOpen: the input ended with groups still open
//   5  MalformedPropertyRow (cannot arise from the tables)
//   6  BinWithoutParameter
//   9  FontNameTooLong (over 255 characters), CaptureTooLarge (a captured
//      group that would pass 2^31 - 1 bytes)
//   10 TextRefused, ParagraphRefused: Text or Paragraph answered false;
//      UnreadableControlWord: the input ends right after a backslash or a
//      "-"; BinDataMissing: \bin data missing or a negative \bin count;
//      FontTableSyntax, ColorTableSyntax
//   12 EndInsideFontTable, EndInsideColorTable; EndInsideDestination: the
//      input ended inside a captured or skipped group, or after \*
//   any other: the non-zero result of GroupOpened, GroupSkipChanged,
//      UnknownWord, StarDestination, DrawingObject or DefaultFontWord
//      (failureCause() is then None, unless the result is the code of the
//      reader's own failure that the hook passed on).
// A malformed \' escape records MalformedHexEscape, 4 (EndInsideHexEscape,
// 12, at the end of input) without stopping: the escape yields no character
// and reaches UnknownWord (inside a \u escape's fallback it is dropped
// instead); Read may then still answer true with that code left in
// errorCode().
class RtfReader : public DocumentReader {
public:
    explicit RtfReader(PushbackReader* source);

    bool Read() override;
    // Which of the reader's own causes ended the last Read, where a code
    // stands for several; None after a success or when a hook's result
    // stopped it.
    ReaderError failureCause() const { return failureCause_; }

    // The hooks RtfReader adds, in slot order. A code result of 0 goes on;
    // anything else stops Read with that code.
    virtual void SpaceBefore(std::int32_t) {}
    virtual void SpaceAfter(std::int32_t) {}
    virtual void OutlineLevel(std::int32_t) {}
    // For \page.
    virtual void PageBreak() {}
    // For \deffN: stores N as the default font number (the font \plain
    // returns to) and raises DefaultFont.
    virtual int DefaultFontWord(const RtfControlWord& word, std::int32_t number);
    virtual void DefaultFont(std::int32_t) {}
    virtual void FontTableBegin() {}
    virtual void FontTableEnd() {}
    // One per font-table entry, with its \f number and name.
    virtual void FontTableEntry(std::int32_t, const char*) {}
    // A later colour table replaces the earlier one: after its group closes,
    // a text colour in force is raised again (TextColor), as it now names an
    // entry of the new table. Highlights keep the colour they were read as.
    virtual void ColorTableBegin() {}
    virtual void ColorTableEnd() {}
    // For \ansi (false) and \mac (true): makes that set's special-character
    // table current.
    virtual void Charset(bool mac);
    // The whole style sheet or information group as RTF text, rebuilt with
    // its opening brace and word.
    virtual void StyleSheet(const char*) {}
    virtual void Info(const char*) {}
    // After every "{", skipped groups included.
    virtual int GroupOpened() { return 0; }
    // When a "}" closes a group whose skip state differs from the one saved
    // for it; the argument is the closing group's skip state.
    virtual int GroupSkipChanged(bool) { return 0; }
    // A control word nobody recognises.
    virtual int UnknownWord(const RtfControlWord&) { return 0; }
    // For \*: reads the next word; \do raises DrawingObject, \bkmkstart
    // captures the group and raises Bookmark with its name (not raised when
    // the name has no letter or digit); \shppict is read (its picture is
    // kept and the \nonshppict group after it skipped); anything else skips
    // the group. 12
    // when the input ends right after \*, 10 when the next word cannot be
    // read, or the capture's code.
    virtual int StarDestination(const RtfControlWord& word);
    // For \*\do: skips the group.
    virtual int DrawingObject();
    // A section that starts on a new page (\sect, its break kind anything but
    // \sbknone) has its first text or paragraph end: the current paragraph,
    // empty so far, starts a new page. Raised once per section.
    virtual void SectionPageBreak() {}

protected:
    // Text and control words are dropped while skipping, until the group
    // that started it closes; only a \binN word still takes its N bytes as
    // data.
    bool skipping() const { return skipping_; }
    void setSkipping(bool on) { skipping_ = on; }
    std::int32_t defaultFontNumber() const { return defaultFont_; }
    // True while the paragraph changes announced by a "}" that closes the
    // outermost open group (normally the document's own) are being raised.
    bool closingOutermostGroup() const { return closingOutermostGroup_; }

private:
    // The parts that read a table or a group whole fail through the reader,
    // so that the cause is noted wherever the failure arises.
    friend class FontTableParser;
    friend class ColorTableParser;
    friend class GroupCapture;
    // Notes cause and answers its code.
    int fail(ReaderError cause);

    void skipByteOrderMark();
    int parse();
    int dispatchWord();
    int dispatchDestination(Destination destination);
    int endParagraph();
    void contentArrives();
    void startSection();
    int applyWord(const ControlWordEntry& entry);
    int appendText(std::span<const std::uint8_t> bytes);
    int appendCharacter(int code);
    int appendByte(int code);
    int appendUnicode();
    int skipFallbackWord(WordKind kind);
    bool flush();
    int openGroup();
    int closeGroup();
    int closeGroupAndAnnounce();
    int captureDestination(const char* name, void (RtfReader::*hook)(const char*));
    int readPicture();
    int readBookmark();
    void releaseLargeCapture();

    RtfTokenizer tokenizer_;
    RtfControlWord word_;
    const SpecialChar* specialChars_ = kAnsiSpecialChars;
    RtfProperties properties_;
    PropertyAnnouncer announcer_;
    GroupStack groups_;
    ShadingPalette shading_;
    // The text of the last captured group (style sheet, information,
    // picture, bookmark), kept between captures.
    std::string captured_;
    // Characters of a \u escape's fallback still to be dropped; a brace ends
    // the fallback early.
    std::int32_t fallbackLeft_ = 0;
    bool skipping_ = false;
    bool closingOutermostGroup_ = false;
    // A \shppict group was read: the \nonshppict group after it is skipped.
    bool pictureGiven_ = false;
    // Text or a picture arrived since the last paragraph end: the table and
    // section words end a paragraph only then.
    bool paragraphHasContent_ = false;
    // A \sect was read and its new section has had no text or paragraph end
    // yet: its break kind, which usually follows (\sect\sectd\sbknone),
    // is not known before.
    bool sectionBreakPending_ = false;
    std::int32_t defaultFont_ = 0;
    ReaderError failureCause_ = ReaderError::None;
};

}  // namespace rtfqdoc
