#pragma once
#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

#include <rtfqdoc/rtfqdoc.h>

#include "info/Failure.h"
#include "io/MemoryStreams.h"

namespace rtfqdoc {

class DocDatabase;
class InputStream;

// A job's result for what went wrong: the status, the words describe() has
// for it (the command line's) and its details.
Result failure(Status status, const Failure& failure);

// Reads a whole database from input. A read error is no end of file: a
// database cut short by one would pass for a shorter one, so it fails like a
// database that cannot be read. False with failure filled.
bool readWholeDatabase(DocDatabase& database, InputStream& input, Failure& failure);

// The failure of a write to out that failed: with the stream's error number,
// or errno when the stream has none (clear errno before the write).
Failure writeFailure(const OutputStream& out);

// Runs job (a callable returning a Result) and turns running out of memory
// into OutOfMemory: no exception leaves the library. A container asked for
// more than it can ever hold says so with length_error, which comes to the
// same. The message of that result fits in a string without allocating.
template <typename Job>
Result guarded(Job&& job) noexcept {
    try {
        return job();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    Result result;
    result.status = Status::OutOfMemory;
    try {
        result.message = "out of memory";
    } catch (...) {
    }
    return result;
}

// The target of an in-memory job: a vector the caller owns, emptied first.
class VectorTarget : public OutputTarget {
public:
    explicit VectorTarget(std::vector<std::uint8_t>& bytes) : bytes_(bytes) { bytes_.clear(); }
    OutputStream* open() override {
        stream_.bytes.swap(bytes_);
        opened_ = true;
        return &stream_;
    }
    bool opened() const { return opened_; }
    // Hands the bytes written back to the caller's vector; keeps them only
    // when keep is true.
    void finish(bool keep) {
        if (opened_) stream_.bytes.swap(bytes_);
        if (!keep) std::vector<std::uint8_t>().swap(bytes_);
    }

private:
    std::vector<std::uint8_t>& bytes_;
    VectorOutputStream stream_;
    bool opened_ = false;
};

}  // namespace rtfqdoc
