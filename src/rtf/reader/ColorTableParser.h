#pragma once

#include "rtf/reader/RtfTokenizer.h"
#include "rtf/reader/ShadingPalette.h"

namespace rtfqdoc {

class RtfReader;

// Reads the body of a colour table, after \colortbl, through the brace that
// closes the table's group. Entries end with ";"; white space and control
// characters do not count. An entry takes its colour from its \redN,
// \greenN and \blueN words wherever they stand and ignores everything else
// (Word 2016 writes \ctint and \cshade words before them), so entries have
// no length limit. An entry that is only ";" is passed over. A table whose
// first entry is not empty starts with the default colour, which is not
// announced. The palette gets every entry, in table order, the empty and
// unannounced ones included, so that its positions are the RTF colour
// numbers; an entry cut short by the closing brace is left out of both.
class ColorTableParser {
public:
    ColorTableParser(RtfTokenizer& tokenizer, RtfReader& reader, ShadingPalette& palette)
        : tokenizer_(tokenizer), reader_(reader), palette_(palette) {}

    // Raises ColorTableBegin, ColorTableEntry per announced colour and, at
    // the closing brace, ColorTableEnd. 0 when the table was read;
    // ColorTableSyntax for an entry lacking one of red, green and blue with a
    // number; EndInsideColorTable when the input ends inside the table.
    int read();

private:
    RtfTokenizer& tokenizer_;
    RtfReader& reader_;
    ShadingPalette& palette_;
};

}  // namespace rtfqdoc
