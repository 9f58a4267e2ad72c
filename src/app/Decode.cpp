#include <cstdio>

#include "app/Drivers.h"
#include "app/ErrorCode.h"
#include "app/ProcessTuning.h"
#include "io/FileInputStream.h"
#include "io/ReplacingFile.h"
#include "pdb/DocDatabase.h"
#include "richdoc/RichDocExport.h"

namespace rtfqdoc {

bool decode(const char* inputPath, const char* outputPath) {
    FileInputStream input;
    if (!input.open(inputPath)) {
        errorCode = kCannotOpen;
        return false;
    }
    startWorkersForInput(inputPath);
    DocDatabase database("", 4096);
    if (!database.read(input)) {
        errorCode = kBadDatabase;
        return false;
    }
    // Decompressed here, apart from the export, so that damaged compressed
    // data is told from a failed write.
    if (!database.decompressText()) {
        errorCode = kCompressFailed;
        return false;
    }
    ReplacingFile output;
    if (!output.open(outputPath, input.descriptor())) {
        errorCode = kCannotOpen;
        return false;
    }
    if (!exportRtf(database, output.stream())) {
        errorCode = kWriteFailed;
        // A failed decode still closes its RTF, so what was written is kept
        // for the reader to salvage where that costs nothing: at a path that
        // held no file, or in a pipe or device that has it already. An
        // existing file stays as it was, and an export that wrote nothing
        // leaves no file either.
        if (output.stream().position() > 0 && !output.replacesExistingFile())
            output.commit(ReplacingFile::Durability::Unsynced);
        return false;
    }
    // Not synced: the RTF can be made again from the database.
    if (!output.commit(ReplacingFile::Durability::Unsynced)) {
        errorCode = kWriteFailed;
        return false;
    }
    errorCode = kSuccess;
    return true;
}

}  // namespace rtfqdoc
