#include <cerrno>

#include "api/Jobs.h"
#include "app/Drivers.h"
#include "app/ExitStatus.h"
#include "app/FileTarget.h"
#include "app/ProcessTuning.h"
#include "io/FileInputStream.h"

namespace rtfqdoc {

ExitStatus compressInPlace(const char* path, Result& outcome) {
    FileInputStream input;
    errno = 0;
    if (!input.open(path)) {
        outcome = failure(Status::CannotOpen,
                          Failure{.problem = errno != 0 ? Problem::SystemError : Problem::CannotOpen, .systemError = errno});
        return ExitStatus::CannotOpen;
    }
    // Taken before reading: a write by anyone else from here on makes the
    // file another version, which the rewrite must not replace.
    FileVersion read;
    if (!readFileVersion(input.descriptor(), read)) {
        outcome = failure(Status::CannotOpen, Failure{.problem = Problem::SystemError, .systemError = errno});
        return ExitStatus::CannotOpen;
    }
    const std::unique_ptr<WorkerPool> workers = startWorkersForInput(input.descriptor());
    CompressOptions options;
    options.workers = workers.get();
    // The new database goes to a temporary file beside the original and
    // replaces it only once written whole, so a failed write cannot destroy
    // the only copy; and only the file that was read, so that the rewrite
    // never undoes another program's write made in the meantime. Its
    // modification date becomes that of the new file.
    FileTarget output(path);
    output.replaceOnly(read);
    output.closeOnOpen(input);
    outcome = rtfqdoc::compress(input, output, options);
    // Compressed already, it was left alone.
    if (!outcome || !output.opened()) return exitStatus(outcome);
    return output.commit(ReplacingFile::Durability::Synced, outcome);
}

}  // namespace rtfqdoc
