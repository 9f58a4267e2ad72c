// The RTF reader through the importer into the rich-document builder, as the
// convert mode runs them, once as they come and once keeping the style sheet
// and pictures with the input cut into small chunks. Whatever the reader
// accepts must become a rich document that can be stored, read back and
// decoded: a document we write and cannot read again is lost data.
#include <cstdint>

#include "PropertyViolation.h"
#include "api/ExportRtf.h"
#include "doc/RichDocFormat.h"
#include "io/MemoryStreams.h"
#include "io/PushbackReader.h"
#include "pdb/DocDatabase.h"
#include "pdb/DocOutputStream.h"
#include "richdoc/RichDocBuilder.h"
#include "rtf/reader/RtfImporter.h"

namespace {

using rtfqdoc::fuzz::violated;

void convertAndDecode(const std::uint8_t* data, std::size_t size, bool keep, std::size_t chunkSize) {
    using namespace rtfqdoc;
    DocDatabase database("Fuzz", 4096);
    database.header()->version = richdoc::kVersionUncompressed;
    DocOutputStream stream(database);
    database.newRecord(0, 0);
    RichDocBuilder builder(&stream);
    MemoryInputStream input(data, size, chunkSize);
    PushbackReader source(input);
    RtfImporter importer(&source, &builder, keep, keep);
    if (!importer.Read()) return;

    if (!database.compressText()) violated("a built document does not compress");
    database.type = DocDatabase::kRichDocumentType;
    database.creator = DocDatabase::kRichDocumentCreator;
    VectorOutputStream file;
    if (!database.write(file)) violated("a built document cannot be written");

    DocDatabase stored("", 4096);
    MemoryInputStream storedInput(file.bytes.data(), file.bytes.size());
    if (!stored.read(storedInput)) violated("a written document does not read back");
    VectorOutputStream rtf;
    if (!exportRtf(stored, rtf)) violated("a written document does not decode");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > RTFQDOC_FUZZ_MAX_INPUT) return 0;
    convertAndDecode(data, size, false, 0);
    convertAndDecode(data, size, true, 7);
    return 0;
}
