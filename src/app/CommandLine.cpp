#include "app/CommandLine.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "app/Drivers.h"
#include "app/ExitStatus.h"

namespace rtfqdoc {

namespace {
int positionalsNeeded(Mode mode) {
    switch (mode) {
        case Mode::Convert: return 3;
        case Mode::Decode: return 2;
        case Mode::CompressInPlace: return 1;
    }
    return 3;
}

ExitStatus runDriver(const Options& options, char* const* args) {
    switch (options.mode) {
        case Mode::Convert:
            return convert(args[0], args[1], args[2], options.compress, options.keepStyleSheet, options.keepPictures);
        case Mode::Decode: return decode(args[0], args[1]);
        case Mode::CompressInPlace: return compressInPlace(args[0]);
    }
    return ExitStatus::Usage;
}
}  // namespace

bool parseCommandLine(int argc, char* const argv[], Options& options) {
    if (argc < 3 || argc > 6) return false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const char* flag = argv[i];
        switch (flag[1]) {
            case 'c': options.mode = Mode::CompressInPlace; break;
            case 'd': options.mode = Mode::Decode; break;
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
    // Too few positional arguments get the usage text rather than a read
    // past the end of argv.
    if (argc - i < positionalsNeeded(options.mode)) return false;
    options.firstPositional = i;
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
}

int runCommandLine(int argc, char* argv[]) {
    Options options;
    if (!parseCommandLine(argc, argv, options)) {
        printUsage(argc > 0 && argv[0] ? argv[0] : "rtfqdoc");
        return toInt(ExitStatus::Usage);
    }
    ExitStatus status = ExitStatus::Success;
    // The one place that meets running out of memory: below, an allocation
    // that fails throws through every layer, and the driver's objects, its
    // temporary output file among them, are released on the way up. A
    // container asked for more than it can ever hold says so with
    // length_error, which comes to the same.
    try {
        status = runDriver(options, argv + options.firstPositional);
    } catch (const std::bad_alloc&) {
        status = ExitStatus::OutOfMemory;
    } catch (const std::length_error&) {
        status = ExitStatus::OutOfMemory;
    }
    if (status != ExitStatus::Success) std::printf("Error processing files (%d)\n", toInt(status));
    std::fflush(stdout);
    return toInt(status);
}

}  // namespace rtfqdoc
