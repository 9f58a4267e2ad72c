#pragma once
#include "io/OutputStream.h"
#include "pdb/DocDatabase.h"

namespace rtfqdoc {

// Writes a text database that was read from a file as RTF to out. The text
// records are decompressed first; when that fails, false and nothing is
// written. A rich document (type QDOC, creator Qlon) is decoded item by item
// through RichDocExporter; any other database goes through the plain text
// export (one paragraph per line, or its text unchanged when it already is
// RTF). False when the rich document is invalid or a write fails; what was
// written stays in out, and a rich document's RTF is closed even then.
bool exportRtf(DocDatabase& database, OutputStream& out);

}  // namespace rtfqdoc
