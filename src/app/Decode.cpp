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
    if (!output.open(outputPath)) {
        errorCode = kCannotOpen;
        return false;
    }
    if (!exportRtf(database, output.stream())) {
        errorCode = kWriteFailed;
        // A failed decode still closes its RTF, so what was written is kept
        // for the reader to salvage. An export that wrote nothing (the text
        // did not decompress) leaves any existing file alone instead of
        // emptying it.
        if (output.stream().position() > 0) output.commit(ReplacingFile::Durability::Unsynced);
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
