#pragma once
#include "io/OutputStream.h"
#include "pdb/DocDatabase.h"

namespace rtfqdoc {

// Writes a PalmDOC text database, whose text records hold plain bytes (after
// decompressText), to out as RTF.
//
// When database.textIsRtf() (the text opens with "{\rtf") the text is copied
// through byte for byte, with nothing added: RTF stored in a text database
// comes back as the RTF it was, and its bookmarks are left out (spliced in,
// one could land inside a control word). Otherwise (a database without text
// included) the output is the prolog "{\rtf1\ansi \ansicpg1252 " and a line
// feed, the text with every line end (CR, LF or CR LF, also when split
// between records) written as "\par " and one line feed, and every other
// byte escaped as RtfWriter::PutChar does, then " }" and a line feed.
//
// Each bookmark record is written as "{\*\bkmkstart n}{\*\bkmkend n}" just
// before the text byte at its position (counted from 0 across the text
// records); of several at one position only the first in record order is
// written, and one at or behind the end of the text is not written.
//
// Returns false when a bookmark, a paragraph word or a text byte cannot be
// written; what was written stays in out. Failures of the prolog, the
// closing text and the two added line feeds are not reported.
bool exportTextRtf(DocDatabase& database, OutputStream& out);

}  // namespace rtfqdoc
