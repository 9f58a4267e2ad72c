#include <rtfqdoc/rtfqdoc.h>

#include "api/ExportRtf.h"
#include "api/Jobs.h"
#include "pdb/DocDatabase.h"

namespace rtfqdoc {

Result decode(InputStream& pdb, OutputTarget& output, const DecodeOptions& options) {
    return guarded([&]() -> Result {
        DocDatabase database("", DocHeaderRecord::kRecordSize);
        database.useWorkers(options.workers);
        if (!database.read(pdb)) return failure(Status::BadDatabase, "not a readable Palm text database");
        // Decompressed here, apart from the export, so that damaged
        // compressed data is told from a failed write.
        if (!database.decompressText()) return failure(Status::CompressFailed, "the text records do not decompress");
        OutputStream* out = output.open();
        if (!out) return failure(Status::CannotOpen, "the output cannot be opened");
        if (!exportRtf(database, *out))
            return failure(Status::WriteFailed, "an invalid item in the rich document, or writing the RTF failed");
        return Result{};
    });
}

Result decode(std::span<const std::uint8_t> pdb, std::vector<std::uint8_t>& rtf, const DecodeOptions& options) {
    VectorTarget target(rtf);
    MemoryInputStream input(pdb.data(), pdb.size());
    Result result = decode(input, target, options);
    // A rich document that fails inside its items still leaves closed RTF,
    // which the caller may salvage.
    target.finish(result.status == Status::Success || result.status == Status::WriteFailed);
    return result;
}

}  // namespace rtfqdoc
