#pragma once

#include <rtfqdoc/rtfqdoc.h>

#include "app/ExitStatus.h"

// One driver runs per process: it opens the files, runs the library's job
// (rtfqdoc.h) on them and commits the output. Each returns
// ExitStatus::Success on success or when there was nothing to do, and
// otherwise the reason it failed. Running out of memory in the job is
// OutOfMemory; in the driver's own steps it throws std::bad_alloc out of the
// driver, after its objects (and any temporary file) are released. No driver
// leaves a partial file behind: output goes to a temporary file that replaces
// the target only when the whole write succeeded. The one exception is a
// decode that fails inside the document at a path that held no file (see
// decode). An output that leads to the input file is refused (CannotOpen)
// before anything is written. Pipes, devices and /dev/stdout are written in
// place. A read error on the input is a failure, never the end of the input:
// BadDatabase for a database, RtfFailed for RTF, with nothing written.
//
// Each driver also fills outcome with what happened: the library's result,
// or the driver's own failure to open or commit a file, in the same words;
// its message names the reason and its subject whether the input or the
// output file is meant. The input path "-" is the standard input;
// callers map an output of "-" to /dev/stdout.
namespace rtfqdoc {

// -c: compresses the text records of a PalmDOC database in place.
ExitStatus compressInPlace(const char* path, Result& outcome);

// Default mode: an RTF file becomes a Quillon rich document. An input that
// opens but is not RTF is skipped (Success, nothing written, the outcome
// says NotRtf).
ExitStatus convert(const char* inputPath, const char* outputPath, const char* title, bool compress,
                   bool keepStyleSheet, bool keepPictures, Result& outcome);

// -d: a Palm text database becomes RTF. An unopenable input or output gives
// CannotOpen, an unreadable database BadDatabase, both with no output file. A
// failed export gives WriteFailed and leaves an existing output file as it
// was; when it had written RTF (an invalid rich document is still closed)
// and the path held no file, that RTF is kept there.
ExitStatus decode(const char* inputPath, const char* outputPath, Result& outcome);

// The drivers for callers that need only the status.
inline ExitStatus compressInPlace(const char* path) {
    Result outcome;
    return compressInPlace(path, outcome);
}
inline ExitStatus convert(const char* inputPath, const char* outputPath, const char* title, bool compress,
                          bool keepStyleSheet, bool keepPictures) {
    Result outcome;
    return convert(inputPath, outputPath, title, compress, keepStyleSheet, keepPictures, outcome);
}
inline ExitStatus decode(const char* inputPath, const char* outputPath) {
    Result outcome;
    return decode(inputPath, outputPath, outcome);
}

}  // namespace rtfqdoc
