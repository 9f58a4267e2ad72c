#include <cerrno>
#include <cstdio>

#include "app/Drivers.h"
#include "app/ExitStatus.h"
#include "app/FileDates.h"
#include "app/ProcessTuning.h"
#include "app/StandardFiles.h"
#include "io/FileInputStream.h"
#include "io/ReplacingFile.h"
#include "pdb/DocDatabase.h"

namespace rtfqdoc {

ExitStatus compressInPlace(const char* path, Failure& failure) {
    FileInputStream input;
    errno = 0;
    if (!input.open(path)) {
        failure = {.problem = errno != 0 ? Problem::SystemError : Problem::CannotOpen, .systemError = errno};
        return ExitStatus::CannotOpen;
    }
    // Taken before reading: a write by anyone else from here on makes the
    // file another version, which the rewrite must not replace.
    FileVersion read;
    if (!readFileVersion(input.descriptor(), read)) {
        failure = {.problem = Problem::SystemError, .systemError = errno};
        return ExitStatus::CannotOpen;
    }
    const std::unique_ptr<WorkerPool> workers = startWorkersForInput(input.descriptor());
    DocDatabase database("", DocHeaderRecord::kRecordSize);
    database.useWorkers(workers.get());
    if (!readWholeDatabase(database, input, failure)) return ExitStatus::BadDatabase;
    input.close();

    if (database.header()->compressed()) return ExitStatus::Success;
    // Nothing is dropped: every record that is not text goes back as it was.
    if (!database.decompressRecords()) {
        failure = {.problem = Problem::RecordDoesNotDecompress, .record = database.undecodableRecord()};
        return ExitStatus::CompressFailed;
    }
    // Compressing a record that is text but not counted as such, or leaving
    // text out, would damage the file: better not to touch it.
    if (!database.textAreaIsCertain()) {
        failure.problem = Problem::TextAreaUncertain;
        return ExitStatus::BadDatabase;
    }
    if (!database.compressText()) {
        failure.problem = Problem::TextDoesNotCompress;
        return ExitStatus::CompressFailed;
    }

    // The new database goes to a temporary file beside the original and
    // replaces it only once written whole, so a failed write cannot destroy
    // the only copy; and only the file that was read, so that the rewrite
    // never undoes another program's write made in the meantime.
    ReplacingFile output;
    errno = 0;
    if (!output.open(path)) {
        failure = outputOpenFailure(path, -1);
        return ExitStatus::CannotOpen;
    }
    output.replaceOnly(read);
    // The document was created when it was created, not now: only the
    // modification date moves, to that of the new file.
    FileDates dates;
    if (readFileDates(fileno(output.stream().file()), dates)) database.modificationDate = dates.modified;
    errno = 0;
    if (!database.write(output.stream()) || !output.commit()) {
        failure = output.changedMeanwhile() ? Failure{.problem = Problem::ChangedMeanwhile}
                                            : outputWriteFailure(output.stream().error());
        return ExitStatus::WriteFailed;
    }
    return ExitStatus::Success;
}

}  // namespace rtfqdoc
