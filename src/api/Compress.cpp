#include <cerrno>

#include <rtfqdoc/rtfqdoc.h>

#include "api/Jobs.h"
#include "pdb/DocDatabase.h"

namespace rtfqdoc {

Result compress(InputStream& pdb, OutputTarget& output, const CompressOptions& options) {
    return guarded([&]() -> Result {
        DocDatabase database("", DocHeaderRecord::kRecordSize);
        database.useWorkers(options.workers);
        Failure unread;
        if (!readWholeDatabase(database, pdb, unread)) return failure(Status::BadDatabase, unread);
        if (database.header()->compressed()) {
            Result left;
            left.message = "already compressed: left as it is";
            return left;
        }
        // Nothing is dropped: every record that is not text goes back as it was.
        if (!database.decompressRecords())
            return failure(Status::CompressFailed,
                           Failure{.problem = Problem::RecordDoesNotDecompress, .record = database.undecodableRecord()});
        // Compressing a record that is text but not counted as such, or
        // leaving text out, would damage the database: better not to touch it.
        if (!database.textAreaIsCertain())
            return failure(Status::BadDatabase, Failure{.problem = Problem::TextAreaUncertain});
        if (!database.compressText())
            return failure(Status::CompressFailed, Failure{.problem = Problem::TextDoesNotCompress});

        OutputStream* out = output.open();
        if (!out) return output.whyNotOpened();
        std::uint32_t created = 0;
        std::uint32_t modified = 0;
        // The document was created when it was created, not now: only the
        // modification date moves, to that of the new file, as -c does.
        if (output.openedDates(created, modified)) database.modificationDate = modified;
        if (options.created) database.creationDate = *options.created;
        if (options.modified) database.modificationDate = *options.modified;
        errno = 0;
        if (!database.write(*out)) return failure(Status::WriteFailed, writeFailure(*out));
        return Result{};
    });
}

Result compress(std::span<const std::uint8_t> pdb, std::vector<std::uint8_t>& compressed,
                const CompressOptions& options) {
    VectorTarget target(compressed);
    MemoryInputStream input(pdb.data(), pdb.size());
    Result result = compress(input, target, options);
    target.finish(result.status == Status::Success);
    if (result.status != Status::Success || target.opened()) return result;
    // Left as it was: the compressed database is the one given.
    return guarded([&]() -> Result {
        compressed.assign(pdb.begin(), pdb.end());
        return result;
    });
}

}  // namespace rtfqdoc
