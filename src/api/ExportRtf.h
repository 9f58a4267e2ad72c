#pragma once

namespace rtfqdoc {

class DocDatabase;
class OutputStream;

// Decode's choice of decoder: writes a text database that was read from a
// file as RTF to out. The text records are decompressed first; when that
// fails, false and nothing is written. A rich document (type QDOC, creator
// Qlon) is decoded item by item through RichDocExporter into an RtfWriter;
// any other database goes through exportTextRtf (one paragraph per line, or
// its text unchanged when it already is RTF). False when the rich document is
// invalid or a write fails; what was written stays in out, and a rich
// document's RTF is closed even then.
bool exportRtf(DocDatabase& database, OutputStream& out);

}  // namespace rtfqdoc
