#pragma once
#include <cstdint>

#include "rtf/RtfControlWord.h"
#include "rtf/reader/RtfTokenizer.h"

namespace rtfqdoc {

class RtfReader;

// Reads the body of a font table, after \fonttbl, through the brace that
// closes the table's group. Entries may stand in groups or not:
// {\f0\fswiss Arial;} and \f0\fswiss Arial; are the same entry. An entry is
// control words and nested groups (thrown away), one of them \fN giving the
// number, then the name up to ";" read raw (nested groups in it thrown away).
// Control words and groups before the \fN are ignored as those after it
// are: Word 2007 and later put \flomajor and the like first.
class FontTableParser {
public:
    static constexpr int kMaxNameLength = 255;

    FontTableParser(RtfTokenizer& tokenizer, RtfReader& reader) : tokenizer_(tokenizer), reader_(reader) {}

    // Raises FontTableBegin, FontTableEntry for each entry, FontTableEnd.
    // 0 when the table was read; FontTableSyntax for a byte other than an
    // entry, a brace or white space, or for an entry with no \f word with a
    // parameter; UnreadableControlWord for a control word that cannot be
    // read; FontNameTooLong for a name of more than 255 characters;
    // EndInsideDestination when the input ends inside the table.
    int read();

private:
    int readEntry();

    RtfTokenizer& tokenizer_;
    RtfReader& reader_;
    RtfControlWord word_;
    char name_[kMaxNameLength + 1] = {};
};

}  // namespace rtfqdoc
