#include "api/Jobs.h"
#include "app/Drivers.h"
#include "app/ExitStatus.h"
#include "app/FileDates.h"
#include "app/FileTarget.h"
#include "app/ProcessTuning.h"
#include "app/StandardFiles.h"
#include "io/FileInputStream.h"

namespace rtfqdoc {

ExitStatus convert(const char* inputPath, const char* outputPath, const char* title, bool compress,
                   bool keepStyleSheet, bool keepPictures, Result& outcome) {
    // An input that cannot be opened is a failure, not a file to skip: only
    // a file we could read and found not to be RTF is passed over. The test
    // for RTF is the library's, made on the input it reads rather than on
    // the path, which could by then lead to another file or none.
    FileInputStream input;
    Failure unopened;
    if (!openInput(input, inputPath, unopened)) {
        outcome = failure(Status::CannotOpen, unopened);
        return ExitStatus::CannotOpen;
    }
    const std::unique_ptr<WorkerPool> workers = startWorkersForInput(input.descriptor());
    ConvertOptions options;
    options.title = title;
    options.compress = compress;
    options.keepStyleSheet = keepStyleSheet;
    options.keepPictures = keepPictures;
    options.workers = workers.get();
    FileDates dates;
    if (readFileDates(input.descriptor(), dates)) {
        options.created = dates.created;
        options.modified = dates.modified;
    }
    // The document goes to a temporary file beside the target that replaces
    // it only once written whole: a failure leaves no partial file and an
    // existing file at the path untouched. An output that is the input
    // itself is refused.
    FileTarget output(outputPath, input.descriptor());
    outcome = rtfqdoc::convert(input, output, options);
    if (!outcome) return exitStatus(outcome);
    // Not synced: the document can be made again from its input, and
    // waiting for the disk would cost as much as converting a megabyte.
    // (Compress in place, which replaces the user's only copy, syncs.)
    return output.commit(ReplacingFile::Durability::Unsynced, outcome);
}

}  // namespace rtfqdoc
