/*
 * Builds the facts shown for one database: gatherFacts fills a DatabaseFacts, which is written as
 * JSON or text, and any failure it recorded becomes the returned status.
 */
#include <new>
#include <stdexcept>

#include <rtfqdoc/rtfqdoc.h>

#include "api/Jobs.h"
#include "info/DatabaseFacts.h"

namespace rtfqdoc {

namespace {
// The status decode would end with on the same database.
Status statusOf(const Failure& failure) {
    switch (failure.problem) {
        // A system error and an unopenable file both map to CannotOpen; anything not listed, such
        // as a read failure, counts as BadDatabase.
        case Problem::SystemError:
        case Problem::CannotOpen: return Status::CannotOpen;
        case Problem::RecordDoesNotDecompress: return Status::CompressFailed;
        // An invalid rich document makes decode's export fail, hence WriteFailed.
        case Problem::InvalidRichDocument: return Status::WriteFailed;
        case Problem::OutOfMemory: return Status::OutOfMemory;
        default: return Status::BadDatabase;
    }
}
}  // namespace

Result info(InputStream& pdb, std::string& facts, const InfoOptions& options) {
    facts.clear();
    // Memory that runs out part way still leaves the facts found before.
    DatabaseFacts found;
    try {
        gatherFacts(pdb, found);
    } catch (const std::bad_alloc&) {
        found.failure = Failure{.problem = Problem::OutOfMemory};
    } catch (const std::length_error&) {
        found.failure = Failure{.problem = Problem::OutOfMemory};
    }
    // Formatting can itself run out of memory; guarded then returns OutOfMemory and facts stays
    // empty.
    return guarded([&]() -> Result {
        facts = options.json ? factsAsJson(options.file, found) : factsAsText(options.file, found);
        return found.failure.failed() ? failure(statusOf(found.failure), found.failure) : Result{};
    });
}

Result info(std::span<const std::uint8_t> pdb, std::string& facts, const InfoOptions& options) {
    MemoryInputStream input(pdb.data(), pdb.size());
    return info(input, facts, options);
}

}  // namespace rtfqdoc
