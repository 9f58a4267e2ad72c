#pragma once

namespace rtfqdoc {

enum class Mode { Convert, Decode, CompressInPlace, Info };

struct Options {
    Mode mode = Mode::Convert;
    bool compress = true;
    bool keepStyleSheet = false;
    bool keepPictures = false;
    bool json = false;     // --json: the look inside as JSON
    bool help = false;     // --help: the usage text, status 0
    bool version = false;  // --version
    int firstPositional = 0;  // index into argv
    int positionalCount = 0;  // arguments from firstPositional on
};

// Parses argv. False when the usage text is due: a wrong argument count, an
// unknown flag, or too few positional arguments for the selected mode.
// Flags are read up to the first argument that is not one: "-" alone (the
// standard input or output) is a file name, and "--" ends the flags so that
// the next argument is a file name even when it starts with a minus sign.
// Of a short flag only the second letter counts; the long ones are whole
// words: --help and --version (which end the parse at once), --json.
bool parseCommandLine(int argc, char* const argv[], Options& options);

// The usage lines with the program name: the seven described ones, then
// the lines of what was added since.
void printUsage(const char* program);

// Runs the selected driver and turns its result into the exit status. On
// failure it says on standard error which file failed and why, then prints
// the failure line (on standard output, or on standard error when the
// converted output itself goes to standard output). Running out of memory
// anywhere is such a failure (OutOfMemory), never an abort.
int runCommandLine(int argc, char* argv[]);

}  // namespace rtfqdoc
