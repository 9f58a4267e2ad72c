/*
 * Picks the decoder once the text is decompressed; a rich document runs through a chain of text
 * stream, pushback reader, RtfWriter and exporter, whose Read drives the export.
 */
#include "api/ExportRtf.h"

#include "io/PushbackReader.h"
#include "pdb/DocDatabase.h"
#include "pdb/TextInputStream.h"
#include "richdoc/RichDocExporter.h"
#include "rtf/writer/RtfWriter.h"
#include "rtf/writer/TextDatabaseRtf.h"

namespace rtfqdoc {

bool exportRtf(DocDatabase& database, OutputStream& out) {
    if (!database.decompressText()) return false;
    if (!database.isRichDocument()) return exportTextRtf(database, out);
    TextInputStream text(database);
    PushbackReader source(text);
    RtfWriter writer(&out, true);
    RichDocExporter exporter(&source, &writer);
    return exporter.Read();
}

}  // namespace rtfqdoc
