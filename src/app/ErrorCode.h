#pragma once

namespace rtfqdoc {

// The process-wide reason the driver failed, printed in the failure line and
// returned as the exit status. The usage exit status 1 is never stored here.
enum ErrorCodeValue : int {
    kSuccess = 0,
    kCannotOpen = 2,      // a file cannot be opened (input or output)
    kBadDatabase = 3,     // the input is not a readable Palm database
    kWriteFailed = 4,     // writing the output failed
    kRtfFailed = 5,       // the RTF reader reported failure
    kCompressFailed = 6,  // compressing or decompressing text records failed
};

extern int errorCode;

}  // namespace rtfqdoc
