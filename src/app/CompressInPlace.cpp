#include <cstdio>

#include "app/Drivers.h"
#include "app/ExitStatus.h"
#include "app/ProcessTuning.h"
#include "app/FileDates.h"
#include "io/FileInputStream.h"
#include "io/ReplacingFile.h"
#include "pdb/DocDatabase.h"

namespace rtfqdoc {

ExitStatus compressInPlace(const char* path) {
    FileInputStream input;
    if (!input.open(path)) return ExitStatus::CannotOpen;
    startWorkersForInput(path);
    DocDatabase database("", DocHeaderRecord::kRecordSize);
    if (!database.read(input)) return ExitStatus::BadDatabase;
    input.close();

    if (database.header()->compressed()) return ExitStatus::Success;
    // Nothing is dropped: every record that is not text goes back as it was.
    if (!database.decompressRecords()) return ExitStatus::CompressFailed;
    // Compressing a record that is text but not counted as such, or leaving
    // text out, would damage the file: better not to touch it.
    if (!database.textAreaIsCertain()) return ExitStatus::BadDatabase;
    if (!database.compressText()) return ExitStatus::CompressFailed;

    // The new database goes to a temporary file beside the original and
    // replaces it only once written whole, so a failed write cannot destroy
    // the only copy. Its dates are therefore those of the new file.
    ReplacingFile output;
    if (!output.open(path)) return ExitStatus::CannotOpen;
    FileDates dates;
    if (readFileDates(fileno(output.stream().file()), dates)) {
        database.creationDate = dates.created;
        database.modificationDate = dates.modified;
    }
    if (!database.write(output.stream()) || !output.commit()) return ExitStatus::WriteFailed;
    return ExitStatus::Success;
}

}  // namespace rtfqdoc
