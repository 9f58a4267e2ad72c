// A Palm database file as the decode mode reads it: the container and the
// text database reader, the decompression of the text records, and the
// rich-document decoder or the plain text export into the RTF writer.
#include <cstdint>

#include "api/ExportRtf.h"
#include "io/MemoryStreams.h"
#include "pdb/DocDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > RTFQDOC_FUZZ_MAX_INPUT) return 0;
    rtfqdoc::DocDatabase database("", 4096);
    rtfqdoc::MemoryInputStream input(data, size);
    if (!database.read(input)) return 0;
    rtfqdoc::VectorOutputStream rtf;
    rtfqdoc::exportRtf(database, rtf);
    return 0;
}
