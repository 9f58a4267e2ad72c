/*
 * Maps command-line paths to streams and to the names messages use, with "-" standing for standard
 * input or output. Files are compared by device and inode, so an output that is the input or the
 * standard output is recognised under any spelling. openInput and outputOpenFailure build a
 * Failure from errno.
 */
#include "app/StandardFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rtfqdoc {

bool isStandardStream(const char* path) { return std::strcmp(path, "-") == 0; }

bool openInput(FileInputStream& input, const char* path, Failure& failure) {
    // Cleared first so that an open failing without setting errno reports CannotOpen rather than a
    // stale error.
    errno = 0;
    const bool opened = isStandardStream(path) ? input.openDescriptor(STDIN_FILENO) : input.open(path);
    if (opened) return true;
    failure = {.problem = errno != 0 ? Problem::SystemError : Problem::CannotOpen, .systemError = errno};
    return false;
}

bool sameFile(const char* path, int descriptor) {
    struct stat named {};
    struct stat open {};
    return descriptor >= 0 && stat(path, &named) == 0 && fstat(descriptor, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool writesToStandardOutput(const char* path) { return isStandardStream(path) || sameFile(path, STDOUT_FILENO); }

std::string displayName(const char* path, Failure::Subject subject) {
    if (!isStandardStream(path)) return path;
    return subject == Failure::Subject::Input ? "stdin" : "stdout";
}

std::string defaultTitle(const char* inputPath) {
    if (isStandardStream(inputPath)) return "Untitled";
    std::string name = inputPath;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    // "/a/b/report.txt/" loses its trailing slash, then its folders, then its extension, giving
    // "report". A bare "/" is emptied here and gives Untitled.
    if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    // A leading dot names a hidden file rather than starting an extension.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name.empty() || name == "/" ? "Untitled" : name;
}

Failure outputOpenFailure(const char* path, int inputDescriptor) {
    // Saved before sameFile, whose stat calls can overwrite errno.
    const int error = errno;
    Failure failure{.subject = Failure::Subject::Output};
    if (sameFile(path, inputDescriptor)) {
        failure.problem = Problem::OutputIsInput;
    } else {
        failure.problem = error != 0 ? Problem::SystemError : Problem::CannotOpen;
        failure.systemError = error;
    }
    return failure;
}

}  // namespace rtfqdoc
