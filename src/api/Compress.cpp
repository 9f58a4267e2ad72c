#include <rtfqdoc/rtfqdoc.h>

#include "api/Jobs.h"
#include "pdb/DocDatabase.h"

namespace rtfqdoc {

Result compress(InputStream& pdb, OutputTarget& output, const CompressOptions& options) {
    return guarded([&]() -> Result {
        DocDatabase database("", DocHeaderRecord::kRecordSize);
        database.useWorkers(options.workers);
        if (!database.read(pdb)) return failure(Status::BadDatabase, "not a readable Palm text database");
        if (database.header()->compressed()) return failure(Status::Success, "already compressed: left as it is");
        // Nothing is dropped: every record that is not text goes back as it was.
        if (!database.decompressRecords()) return failure(Status::CompressFailed, "the text records do not decompress");
        // Compressing a record that is text but not counted as such, or
        // leaving text out, would damage the database: better not to touch it.
        if (!database.textAreaIsCertain())
            return failure(Status::BadDatabase, "record 0 does not say which records are text");
        if (!database.compressText()) return failure(Status::CompressFailed, "the text records do not compress");

        OutputStream* out = output.open();
        if (!out) return failure(Status::CannotOpen, "the output cannot be opened");
        std::uint32_t created = 0;
        std::uint32_t modified = 0;
        // The document was created when it was created, not now: only the
        // modification date moves, to that of the new file, as -c does.
        if (output.openedDates(created, modified)) database.modificationDate = modified;
        if (options.created) database.creationDate = *options.created;
        if (options.modified) database.modificationDate = *options.modified;
        if (!database.write(*out)) return failure(Status::WriteFailed, "writing the database failed");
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
