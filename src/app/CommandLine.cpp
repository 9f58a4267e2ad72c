#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "api/Jobs.h"
#include "app/Drivers.h"
#include "app/ExitStatus.h"
#include "app/StandardFiles.h"
#include "info/DatabaseFacts.h"
#include "io/FileInputStream.h"

#ifndef RTFQDOC_VERSION
#define RTFQDOC_VERSION "unknown"
#endif

namespace rtfqdoc {

namespace {
int positionalsNeeded(Mode mode) {
    switch (mode) {
        case Mode::Convert: return 2;  // the title may be left out
        case Mode::Decode: return 2;
        case Mode::CompressInPlace: return 1;
        case Mode::Info: return 1;
    }
    return 3;
}

// A long option is a whole word; false for anything else that starts with
// two minus signs, which gets the usage text as an unknown flag does.
bool readLongOption(const char* flag, Options& options) {
    if (std::strcmp(flag, "--help") == 0) options.help = true;
    else if (std::strcmp(flag, "--version") == 0) options.version = true;
    else if (std::strcmp(flag, "--json") == 0) options.json = true;
    else return false;
    return true;
}

void say(const char* file, const std::string& reason) {
    std::fprintf(stderr, "rtfqdoc: %s: %s\n", file, reason.c_str());
}

// -i: what each database holds, on standard output; each failure also on
// standard error. The status is the first failure's.
ExitStatus lookInside(char* const* files, int count, bool json) {
    ExitStatus status = ExitStatus::Success;
    for (int i = 0; i < count; ++i) {
        InfoOptions options;
        options.json = json;
        options.file = displayName(files[i], Failure::Subject::Input);
        std::string facts;
        Result outcome;
        FileInputStream input;
        Failure unopened;
        if (openInput(input, files[i], unopened)) {
            outcome = info(input, facts, options);
        } else {
            // Nothing read: the facts are the name and why the look stopped.
            DatabaseFacts none;
            none.failure = unopened;
            facts = json ? factsAsJson(options.file, none) : factsAsText(options.file, none);
            outcome = failure(Status::CannotOpen, unopened);
        }
        const std::string shown = json ? facts + "\n" : (i > 0 ? "\n" : "") + facts;
        std::fputs(shown.c_str(), stdout);
        if (!outcome) {
            std::fflush(stdout);
            say(options.file.c_str(), outcome.message);
            if (status == ExitStatus::Success) status = exitStatus(outcome);
        }
    }
    return status;
}

ExitStatus runDriver(const Options& options, char* const* args, Result& outcome) {
    switch (options.mode) {
        case Mode::Convert: {
            // An output of "-" is written as /dev/stdout is: through our own
            // descriptor, in place.
            const char* output = isStandardStream(args[1]) ? "/dev/stdout" : args[1];
            const std::string title = options.positionalCount >= 3 ? std::string(args[2]) : defaultTitle(args[0]);
            return convert(args[0], output, title.c_str(), options.compress, options.keepStyleSheet,
                           options.keepPictures, outcome);
        }
        case Mode::Decode: return decode(args[0], isStandardStream(args[1]) ? "/dev/stdout" : args[1], outcome);
        case Mode::CompressInPlace: return compressInPlace(args[0], outcome);
        case Mode::Info: return lookInside(args, options.positionalCount, options.json);
    }
    return ExitStatus::Usage;
}

// The file a failure is about, as the message names it.
std::string subjectOf(const Options& options, char* const* args, const Result& outcome) {
    const Failure::Subject subject =
        outcome.subject == Subject::Output ? Failure::Subject::Output : Failure::Subject::Input;
    const bool output = subject == Failure::Subject::Output && options.mode != Mode::CompressInPlace;
    return displayName(args[output ? 1 : 0], subject);
}
}  // namespace

bool parseCommandLine(int argc, char* const argv[], Options& options) {
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i) {
        const char* flag = argv[i];
        if (flag[1] == '-') {
            if (flag[2] == '\0') {
                ++i;
                break;
            }
            if (!readLongOption(flag, options)) return false;
            if (options.help || options.version) return true;
            continue;
        }
        switch (flag[1]) {
            case 'c': options.mode = Mode::CompressInPlace; break;
            case 'd': options.mode = Mode::Decode; break;
            case 'i': options.mode = Mode::Info; break;
            case 'n': options.compress = false; break;
            case 'p':
                for (const char* letter = flag + 2; *letter; ++letter) {
                    if (*letter == 's') options.keepStyleSheet = true;
                    else if (*letter == 'p') options.keepPictures = true;
                    else return false;
                }
                break;
            default: return false;
        }
    }
    // A look inside takes any number of files; the other modes keep the
    // described bounds on the argument count.
    if (options.mode != Mode::Info && (argc < 3 || argc > 6)) return false;
    if (options.json && options.mode != Mode::Info) return false;
    // Too few positional arguments get the usage text rather than a read
    // past the end of argv.
    if (argc - i < positionalsNeeded(options.mode)) return false;
    options.firstPositional = i;
    options.positionalCount = argc - i;
    return true;
}

void printUsage(const char* program) {
    std::printf("%s [-n] [-p(s|p)] <input file> <output file> <title>\n", program);
    std::printf("\tconverts RTF file to Quillon's rich document Palm pdb format\n");
    std::printf("\t[-n] builds Palm file without compression\n");
    std::printf("\t[-ps] preserves stylesheet\n");
    std::printf("%s -d <input file> <output file>\n", program);
    std::printf("\tconverts Quillon rich document pdb to RTF format\n");
    std::printf("\n");
    std::printf("\t[-pp] keeps pictures; [-psp] keeps the stylesheet and pictures\n");
    std::printf("\t<title> defaults to the input file's name without folder and extension\n");
    std::printf("\t-d also converts any PalmDOC text database to RTF\n");
    std::printf("\t- as <input file> reads standard input, as <output file> writes standard output\n");
    std::printf("\t-- ends the flags: a file name after it may start with -\n");
    std::printf("%s -c <file>\n", program);
    std::printf("\tcompresses a PalmDOC database in place\n");
    std::printf("%s -i [--json] <file>...\n", program);
    std::printf("\tshows what each Palm database holds (as one JSON object per file with --json)\n");
    std::printf("%s --help | --version\n", program);
}

int runCommandLine(int argc, char* argv[]) {
    Options options;
    const char* program = argc > 0 && argv[0] ? argv[0] : "rtfqdoc";
    if (!parseCommandLine(argc, argv, options)) {
        printUsage(program);
        return toInt(ExitStatus::Usage);
    }
    if (options.help || options.version) {
        if (options.help) printUsage(program);
        else std::printf("rtfqdoc %s\n", RTFQDOC_VERSION);
        return std::fflush(stdout) == 0 ? toInt(ExitStatus::Success) : toInt(ExitStatus::WriteFailed);
    }
    char* const* args = argv + options.firstPositional;
    ExitStatus status = ExitStatus::Success;
    Result outcome;
    // The one place that meets running out of memory: below, an allocation
    // that fails throws through every layer, and the driver's objects, its
    // temporary output file among them, are released on the way up. A
    // container asked for more than it can ever hold says so with
    // length_error, which comes to the same.
    try {
        status = runDriver(options, args, outcome);
    } catch (const std::bad_alloc&) {
        status = ExitStatus::OutOfMemory;
    } catch (const std::length_error&) {
        status = ExitStatus::OutOfMemory;
    }
    if (status == ExitStatus::OutOfMemory && outcome.status != Status::OutOfMemory)
        outcome = failure(Status::OutOfMemory, Failure{.problem = Problem::OutOfMemory});
    // A look inside has said its piece, file by file. An input that is not
    // RTF is no failure, but the user hears that it was skipped.
    if (options.mode != Mode::Info && outcome.status != Status::Success)
        say(subjectOf(options, args, outcome).c_str(), outcome.message);
    if (status != ExitStatus::Success) {
        // The failure line stays on standard output, where scripts look for
        // it, unless the converted output (or the look inside) goes there:
        // then it would end up inside the data.
        const bool outputOnStandardOutput =
            options.mode == Mode::Info ||
            (options.mode != Mode::CompressInPlace && writesToStandardOutput(args[1])) ||
            (options.mode == Mode::CompressInPlace && sameFile(args[0], 1));
        std::fflush(stdout);
        std::fprintf(outputOnStandardOutput ? stderr : stdout, "Error processing files (%d)\n", toInt(status));
    }
    std::fflush(stdout);
    return toInt(status);
}

}  // namespace rtfqdoc
