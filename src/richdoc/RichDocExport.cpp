/*
 * Picks the export path for a database: after decompression, rich documents stream through
 * RichDocExporter over a push-back reader, and others go to the plain text export.
 */
#include "richdoc/RichDocExport.h"

#include "io/PushbackReader.h"
#include "pdb/TextInputStream.h"
#include "richdoc/RichDocExporter.h"
#include "rtf/writer/PlainTextExport.h"

namespace rtfqdoc {

bool exportRtf(DocDatabase& database, OutputStream& out) {
    if (!database.decompressText()) return false;
    if (!database.isRichDocument()) return exportTextRtf(database, out);
    TextInputStream text(database);
    PushbackReader source(text);
    RichDocExporter exporter(&source, &out);
    return exporter.Read();
}

}  // namespace rtfqdoc
