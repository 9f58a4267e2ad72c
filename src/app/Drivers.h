#pragma once

#include "app/ExitStatus.h"
#include "info/Failure.h"

// One driver runs per process. Each returns ExitStatus::Success on success or
// when there was nothing to do, and otherwise the reason it failed. Running
// out of memory throws std::bad_alloc out of the driver, after its objects
// (and any temporary file) are released. No driver
// leaves a partial file behind: output goes to a temporary file that replaces
// the target only when the whole write succeeded. The one exception is a
// decode that fails inside the document at a path that held no file (see
// decode). An output that leads to the input file is refused (CannotOpen)
// before anything is written. Pipes, devices and /dev/stdout are written in
// place. A read error on the input is a failure, never the end of the input:
// BadDatabase for a database, RtfFailed for RTF, with nothing written.
//
// Each driver also fills a Failure with what went wrong, for the message
// that names the file and the reason; its subject says whether the input
// or the output file is meant. The input path "-" is the standard input;
// callers map an output of "-" to /dev/stdout.
namespace rtfqdoc {

// -c: compresses the text records of a PalmDOC database in place.
ExitStatus compressInPlace(const char* path, Failure& failure);

// Default mode: an RTF file becomes a Quillon rich document. An input that
// opens but is not RTF is skipped (Success, nothing written, the failure
// says NotRtf).
ExitStatus convert(const char* inputPath, const char* outputPath, const char* title, bool compress,
                   bool keepStyleSheet, bool keepPictures, Failure& failure);

// -d: a Palm text database becomes RTF. An unopenable input or output gives
// CannotOpen, an unreadable database BadDatabase, both with no output file. A
// failed export gives WriteFailed and leaves an existing output file as it
// was; when it had written RTF (an invalid rich document is still closed)
// and the path held no file, that RTF is kept there.
ExitStatus decode(const char* inputPath, const char* outputPath, Failure& failure);

// The drivers for callers that need only the status.
inline ExitStatus compressInPlace(const char* path) {
    Failure failure;
    return compressInPlace(path, failure);
}
inline ExitStatus convert(const char* inputPath, const char* outputPath, const char* title, bool compress,
                          bool keepStyleSheet, bool keepPictures) {
    Failure failure;
    return convert(inputPath, outputPath, title, compress, keepStyleSheet, keepPictures, failure);
}
inline ExitStatus decode(const char* inputPath, const char* outputPath) {
    Failure failure;
    return decode(inputPath, outputPath, failure);
}

}  // namespace rtfqdoc
