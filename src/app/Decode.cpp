#include "api/Jobs.h"
#include "app/Drivers.h"
#include "app/ExitStatus.h"
#include "app/FileTarget.h"
#include "app/ProcessTuning.h"
#include "app/StandardFiles.h"
#include "io/FileInputStream.h"

namespace rtfqdoc {

ExitStatus decode(const char* inputPath, const char* outputPath, Result& outcome) {
    FileInputStream input;
    Failure unopened;
    if (!openInput(input, inputPath, unopened)) {
        outcome = failure(Status::CannotOpen, unopened);
        return ExitStatus::CannotOpen;
    }
    const std::unique_ptr<WorkerPool> workers = startWorkersForInput(input.descriptor());
    // The library reads the database whole, from a pipe as from a file:
    // memory grows with the bytes that actually arrive, never with sizes the
    // file claims.
    DecodeOptions options;
    options.workers = workers.get();
    FileTarget output(outputPath, input.descriptor());
    outcome = rtfqdoc::decode(input, output, options);
    if (outcome.status == Status::WriteFailed && output.opened()) {
        // A failed decode still closes its RTF, so what was written is kept
        // for the reader to salvage where that costs nothing: at a path that
        // held no file, or in a pipe or device that has it already. An
        // existing file stays as it was, and an export that wrote nothing
        // leaves no file either.
        ReplacingFile& file = output.file();
        if (file.stream().position() > 0 && !file.replacesExistingFile())
            file.commit(ReplacingFile::Durability::Unsynced);
        return ExitStatus::WriteFailed;
    }
    if (!outcome) return exitStatus(outcome);
    // Not synced: the RTF can be made again from the database.
    return output.commit(ReplacingFile::Durability::Unsynced, outcome);
}

}  // namespace rtfqdoc
