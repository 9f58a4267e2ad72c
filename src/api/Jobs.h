#pragma once
#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

#include <rtfqdoc/rtfqdoc.h>

#include "io/MemoryStreams.h"

namespace rtfqdoc {

// A failed job's result. The message is one of the library's fixed texts.
Result failure(Status status, const char* message, std::uint64_t offset = 0);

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
