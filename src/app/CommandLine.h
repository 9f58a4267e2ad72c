#pragma once

namespace rtfqdoc {

enum class Mode { Convert, Decode, CompressInPlace };

struct Options {
    Mode mode = Mode::Convert;
    bool compress = true;
    bool keepStyleSheet = false;
    bool keepPictures = false;
    int firstPositional = 0;  // index into argv
};

// Parses argv. False when the usage text is due: a wrong argument count, an
// unknown flag, or too few positional arguments for the selected mode.
bool parseCommandLine(int argc, char* const argv[], Options& options);

// The seven usage lines with the program name.
void printUsage(const char* program);

// Runs the selected driver and turns its result into the exit status,
// printing the failure line on failure. Running out of memory anywhere is
// such a failure (OutOfMemory), never an abort.
int runCommandLine(int argc, char* argv[]);

}  // namespace rtfqdoc
