/*
 * Opens the replacing output file only when the library first writes, keeps why opening failed,
 * and turns a failed commit into a WriteFailed result.
 */
#include "app/FileTarget.h"

#include <cerrno>
#include <cstdio>

#include "api/Jobs.h"
#include "app/FileDates.h"
#include "app/StandardFiles.h"

namespace rtfqdoc {

OutputStream* FileTarget::open() {
    if (closeOnOpen_) closeOnOpen_->close();
    errno = 0;
    if (!file_.open(path_, input_)) {
        // Taken at once, while errno still says why.
        whyNotOpened_ = failure(Status::CannotOpen, outputOpenFailure(path_, input_));
        return nullptr;
    }
    // The stored version reaches the file only here, once it is open.
    if (expected_) file_.replaceOnly(*expected_);
    opened_ = true;
    return &file_.stream();
}

Result FileTarget::whyNotOpened() { return whyNotOpened_; }

ExitStatus FileTarget::commit(ReplacingFile::Durability durability, Result& outcome) {
    errno = 0;
    if (file_.commit(durability)) return ExitStatus::Success;
    // A file changed meanwhile is reported as such rather than as the stream's error.
    outcome = failure(Status::WriteFailed, file_.changedMeanwhile() ? Failure{.problem = Problem::ChangedMeanwhile}
                                                                    : outputWriteFailure(file_.stream().error()));
    return ExitStatus::WriteFailed;
}

bool FileTarget::openedDates(std::uint32_t& created, std::uint32_t& modified) {
    FileDates dates;
    // False before open() or when the status cannot be read; created and modified are then
    // untouched.
    if (!opened_ || !readFileDates(fileno(file_.stream().file()), dates)) return false;
    created = dates.created;
    modified = dates.modified;
    return true;
}

}  // namespace rtfqdoc
