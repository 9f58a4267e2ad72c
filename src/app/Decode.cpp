#include <cerrno>
#include <cstdio>

#include "api/ExportRtf.h"
#include "app/Drivers.h"
#include "app/ExitStatus.h"
#include "app/ProcessTuning.h"
#include "app/StandardFiles.h"
#include "io/FileInputStream.h"
#include "io/ReplacingFile.h"
#include "pdb/DocDatabase.h"

namespace rtfqdoc {

ExitStatus decode(const char* inputPath, const char* outputPath, Failure& failure) {
    FileInputStream input;
    if (!openInput(input, inputPath, failure)) return ExitStatus::CannotOpen;
    const std::unique_ptr<WorkerPool> workers = startWorkersForInput(input.descriptor());
    // Read whole, from a pipe as from a file: memory grows with the bytes
    // that actually arrive, never with sizes the file claims.
    DocDatabase database("", DocHeaderRecord::kRecordSize);
    database.useWorkers(workers.get());
    if (!readWholeDatabase(database, input, failure)) return ExitStatus::BadDatabase;
    // Decompressed here, apart from the export, so that damaged compressed
    // data is told from a failed write.
    if (!database.decompressText()) {
        failure = {.problem = Problem::RecordDoesNotDecompress, .record = database.undecodableRecord()};
        return ExitStatus::CompressFailed;
    }
    ReplacingFile output;
    errno = 0;
    if (!output.open(outputPath, input.descriptor())) {
        failure = outputOpenFailure(outputPath, input.descriptor());
        return ExitStatus::CannotOpen;
    }
    errno = 0;
    if (!exportRtf(database, output.stream())) {
        // Only a rich document can be invalid; any other failed export is a
        // failed write.
        failure = output.stream().failed() || !database.isRichDocument()
                      ? outputWriteFailure(output.stream().error())
                      : Failure{.problem = Problem::InvalidRichDocument};
        // A failed decode still closes its RTF, so what was written is kept
        // for the reader to salvage where that costs nothing: at a path that
        // held no file, or in a pipe or device that has it already. An
        // existing file stays as it was, and an export that wrote nothing
        // leaves no file either.
        if (output.stream().position() > 0 && !output.replacesExistingFile())
            output.commit(ReplacingFile::Durability::Unsynced);
        return ExitStatus::WriteFailed;
    }
    // Not synced: the RTF can be made again from the database.
    errno = 0;
    if (!output.commit(ReplacingFile::Durability::Unsynced)) {
        failure = outputWriteFailure(output.stream().error());
        return ExitStatus::WriteFailed;
    }
    return ExitStatus::Success;
}

}  // namespace rtfqdoc
