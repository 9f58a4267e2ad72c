#pragma once

#include <rtfqdoc/rtfqdoc.h>

namespace rtfqdoc {

// The process's exit status; on failure also the number in the failure line.
// A driver returns the reason it failed, or Success when it succeeded or had
// nothing to do.
enum class ExitStatus : int {
    Success = 0,
    Usage = 1,           // wrong command line; the usage text was printed
    CannotOpen = 2,      // a file cannot be opened (input or output)
    BadDatabase = 3,     // the input is not a readable Palm database
    WriteFailed = 4,     // writing the output failed
    RtfFailed = 5,       // the RTF reader reported failure
    CompressFailed = 6,  // compressing or decompressing text records failed
    OutOfMemory = 7,     // memory ran out, wherever it did
};

constexpr int toInt(ExitStatus status) { return static_cast<int>(status); }

// The exit status of a library job: its status's number (they are the same),
// and Success for an input that is not RTF, which the command line passes
// over.
constexpr ExitStatus exitStatus(const Result& result) {
    return result.status == Status::NotRtf ? ExitStatus::Success : static_cast<ExitStatus>(result.status);
}

}  // namespace rtfqdoc
