#include <cstdio>

#include "app/Drivers.h"
#include "app/ErrorCode.h"
#include "app/ProcessTuning.h"
#include "app/FileDates.h"
#include "io/FileInputStream.h"
#include "io/ReplacingFile.h"
#include "pdb/DocDatabase.h"

namespace rtfqdoc {

bool compressInPlace(const char* path) {
    FileInputStream input;
    if (!input.open(path)) {
        errorCode = kCannotOpen;
        return false;
    }
    startWorkersForInput(path);
    DocDatabase database("", 4096);
    if (!database.read(input)) {
        errorCode = kBadDatabase;
        return false;
    }
    input.close();

    if (database.header()->compressed()) return true;
    // Nothing is dropped: every record that is not text goes back as it was.
    if (!database.decompressRecords()) {
        errorCode = kCompressFailed;
        return false;
    }
    // Compressing a record that is text but not counted as such, or leaving
    // text out, would damage the file: better not to touch it.
    if (!database.textAreaIsCertain()) {
        errorCode = kBadDatabase;
        return false;
    }
    if (!database.compressText()) {
        errorCode = kCompressFailed;
        return false;
    }

    // The new database goes to a temporary file beside the original and
    // replaces it only once written whole, so a failed write cannot destroy
    // the only copy. Its dates are therefore those of the new file.
    ReplacingFile output;
    if (!output.open(path)) {
        errorCode = kCannotOpen;
        return false;
    }
    FileDates dates;
    if (readFileDates(fileno(output.stream().file()), dates)) {
        database.creationDate = dates.created;
        database.modificationDate = dates.modified;
    }
    if (!database.write(output.stream()) || !output.commit()) {
        errorCode = kWriteFailed;
        return false;
    }
    errorCode = kSuccess;
    return true;
}

}  // namespace rtfqdoc
