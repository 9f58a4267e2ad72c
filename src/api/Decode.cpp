#include <cerrno>

#include <rtfqdoc/rtfqdoc.h>

#include "api/ExportRtf.h"
#include "api/Jobs.h"
#include "pdb/DocDatabase.h"

namespace rtfqdoc {

Result decode(InputStream& pdb, OutputTarget& output, const DecodeOptions& options) {
    return guarded([&]() -> Result {
        DocDatabase database("", DocHeaderRecord::kRecordSize);
        database.useWorkers(options.workers);
        Failure unread;
        if (!readWholeDatabase(database, pdb, unread)) return failure(Status::BadDatabase, unread);
        // Decompressed here, apart from the export, so that damaged
        // compressed data is told from a failed write.
        if (!database.decompressText())
            return failure(Status::CompressFailed,
                           Failure{.problem = Problem::RecordDoesNotDecompress, .record = database.undecodableRecord()});
        OutputStream* out = output.open();
        if (!out) return output.whyNotOpened();
        errno = 0;
        if (!exportRtf(database, *out)) {
            // Only a rich document can be invalid; any other failed export
            // is a failed write.
            return failure(Status::WriteFailed, out->failed() || !database.isRichDocument()
                                                    ? writeFailure(*out)
                                                    : Failure{.problem = Problem::InvalidRichDocument});
        }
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
