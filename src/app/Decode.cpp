#include <cstdio>

#include "api/ExportRtf.h"
#include "app/Drivers.h"
#include "app/ExitStatus.h"
#include "app/ProcessTuning.h"
#include "io/FileInputStream.h"
#include "io/ReplacingFile.h"
#include "pdb/DocDatabase.h"

namespace rtfqdoc {

ExitStatus decode(const char* inputPath, const char* outputPath) {
    FileInputStream input;
    if (!input.open(inputPath)) return ExitStatus::CannotOpen;
    startWorkersForInput(inputPath);
    DocDatabase database("", DocHeaderRecord::kRecordSize);
    // A database cut short by a read error would decode as a shorter one.
    if (!database.read(input) || input.failed()) return ExitStatus::BadDatabase;
    // Decompressed here, apart from the export, so that damaged compressed
    // data is told from a failed write.
    if (!database.decompressText()) return ExitStatus::CompressFailed;
    ReplacingFile output;
    if (!output.open(outputPath, input.descriptor())) return ExitStatus::CannotOpen;
    if (!exportRtf(database, output.stream())) {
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
    if (!output.commit(ReplacingFile::Durability::Unsynced)) return ExitStatus::WriteFailed;
    return ExitStatus::Success;
}

}  // namespace rtfqdoc
