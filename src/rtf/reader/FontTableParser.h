#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "rtf/RtfControlWord.h"
#include "rtf/reader/RtfTokenizer.h"
#include "rtf/reader/WordIndex.h"

namespace rtfqdoc {

class GroupCapture;
class RtfReader;

// Reads the body of a font table, after \fonttbl, through the brace that
// closes the table's group. Entries may stand in groups or not:
// {\f0\fswiss Arial;} and \f0\fswiss Arial; are the same entry. An entry is
// control words and nested groups (thrown away), one of them \fN giving the
// number, then the name up to ";" (nested groups in it thrown away).
// Control words and groups before the \fN are ignored as those after it
// are: Word 2007 and later put \flomajor and the like first.
//
// The name is text: \'xx escapes, \{ \} \\, the special characters (\~,
// \lquote and the like) and \uN escapes are characters, read as the body's
// text is read (a \uN whose character code page 1252 lacks leaves its \ucN
// fallback, which follows, to stand for it); other control words in it are
// ignored, and so are line breaks and zero bytes. Characters are in code
// page 1252: those of a Mac font (\fcharset77) or, without a \fcharset, of
// a \mac document are translated into it.
class FontTableParser {
public:
    static constexpr int kMaxNameLength = 255;

    // macDocument: the document declared \mac. unicodeFallback: the \ucN in
    // force, the number of fallback characters after each \uN.
    FontTableParser(RtfTokenizer& tokenizer, RtfReader& reader, bool macDocument, std::int32_t unicodeFallback)
        : tokenizer_(tokenizer), reader_(reader), macDocument_(macDocument), unicodeFallback_(unicodeFallback) {}

    // Raises FontTableBegin, FontTableEntry for each entry, FontTableEnd.
    // 0 when the table was read; FontTableSyntax for a byte other than an
    // entry, a brace or white space, or for an entry with no \f word with a
    // parameter; UnreadableControlWord for a control word that cannot be
    // read; FontNameTooLong for a name of more than 255 characters;
    // EndInsideFontTable when the input ends inside the table.
    int read();

private:
    // What holds for the characters of one entry's name.
    struct Entry {
        bool mac;                    // a Mac font: translated to code page 1252
        std::int32_t unicodeFallback;  // characters after each \uN
        std::int32_t fallbackLeft;     // of the last \uN's fallback, still to drop
    };

    int readEntry();
    int discardNested(GroupCapture& nested);
    // The control word just read inside the name (or starting it).
    int readNameWord(Entry& entry);
    // A word that is no character: \fcharset and \uc change what follows,
    // \bin data is skipped, anything else is ignored.
    int readOtherWord(Entry& entry, WordKind kind);
    int appendRaw(std::span<const std::uint8_t> bytes, Entry& entry);
    int appendCharacter(int code, bool translate, Entry& entry);
    bool wordIs(std::string_view name) const;

    RtfTokenizer& tokenizer_;
    RtfReader& reader_;
    RtfControlWord word_;
    bool macDocument_;
    std::int32_t unicodeFallback_;
    int length_ = 0;
    char name_[kMaxNameLength + 1] = {};
};

}  // namespace rtfqdoc
