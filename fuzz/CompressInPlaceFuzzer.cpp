// A Palm database file as the compress-in-place mode rewrites it: read,
// decompressed without dropping anything, checked, compressed and written.
//
// Properties: whatever the database holds, the rewritten file reads back
// with the same number of records; every record keeps its attribute byte and
// unique ID; every record behind the text area keeps its bytes exactly; and
// the text records decompress to the text they held before.
#include <cstdint>

#include "PropertyViolation.h"
#include "io/MemoryStreams.h"
#include "pdb/DocDatabase.h"

namespace {

using rtfqdoc::fuzz::violated;

bool readFrom(rtfqdoc::PalmDatabase& database, const std::uint8_t* data, std::size_t size) {
    rtfqdoc::MemoryInputStream input(data, size);
    return database.read(input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rtfqdoc;
    if (size > RTFQDOC_FUZZ_MAX_INPUT) return 0;
    DocDatabase database("", 4096);
    if (!readFrom(database, data, size) || database.header()->compressed()) return 0;
    if (!database.decompressRecords() || !database.textAreaIsCertain() || !database.compressText()) return 0;
    VectorOutputStream file;
    if (!database.write(file)) return 0;

    PalmDatabase before("", 0, 0), after("", 0, 0);
    DocDatabase text("", 4096), textAfter("", 4096);
    if (!readFrom(before, data, size) || !readFrom(text, data, size) || !text.decompressRecords()) {
        violated("the input reads differently the second time");
    }
    if (!readFrom(after, file.bytes.data(), file.bytes.size()) ||
        !readFrom(textAfter, file.bytes.data(), file.bytes.size())) {
        violated("the rewritten database does not read");
    }
    if (after.recordCount() != before.recordCount()) violated("the number of records changed");
    if (!textAfter.decompressRecords()) violated("the rewritten text does not decompress");
    const unsigned textRecords = database.textRecordCount();
    for (unsigned i = 0; i < before.recordCount(); ++i) {
        if (after.record(i).attribute() != before.record(i).attribute() ||
            (after.record(i).uniqueId() & 0xFFFFFF) != (before.record(i).uniqueId() & 0xFFFFFF)) {
            violated("a record lost its attribute byte or unique ID");
        }
        if (i > textRecords && after.record(i).bytes() != before.record(i).bytes()) {
            violated("a record behind the text changed");
        }
        if (i >= 1 && i <= textRecords && textAfter.record(i).bytes() != text.record(i).bytes()) {
            violated("a text record does not read back as the same text");
        }
    }
    return 0;
}
