/*
 * Helpers that turn a Failure into the library's Result and read a database whole, telling a read
 * error apart from a short database.
 */
#include "api/Jobs.h"

#include <cerrno>

#include "io/InputStream.h"
#include "pdb/DocDatabase.h"

namespace rtfqdoc {

Result failure(Status status, const Failure& failure) {
    Result result;
    result.status = status;
    result.message = describe(failure);
    // Only refused RTF carries a meaningful offset; every other problem reports zero.
    result.offset = failure.problem == Problem::RtfRefused ? failure.offset : 0;
    result.subject = failure.subject == Failure::Subject::Output ? Subject::Output : Subject::Input;
    result.systemError = failure.systemError;
    result.record = failure.record;
    return result;
}

bool readWholeDatabase(DocDatabase& database, InputStream& input, Failure& failure) {
    const bool whole = database.read(input);
    // A complete parse still fails when the stream reported an error.
    if (whole && !input.failed()) return true;
    failure = input.failed() ? Failure{.problem = Problem::ReadFailed, .systemError = input.error()}
                             : databaseReadFailure(database);
    return false;
}

Failure writeFailure(const OutputStream& out) { return outputWriteFailure(out.error()); }

}  // namespace rtfqdoc
