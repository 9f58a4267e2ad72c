#pragma once
#include <string>

#include "info/Failure.h"
#include "io/FileInputStream.h"

namespace rtfqdoc {

// "-" on the command line: the standard input where a file is read, the
// standard output where one is written.
bool isStandardStream(const char* path);

// Opens path for reading, "-" as the standard input. False with failure
// filled when it cannot be opened.
bool openInput(FileInputStream& input, const char* path, Failure& failure);

// Whether path leads to the same file as the open descriptor (through any
// spelling or link); false when either cannot be looked at.
bool sameFile(const char* path, int descriptor);

// Whether an output path puts what is written on this process's standard
// output: "-", /dev/stdout, or any path to the file, pipe or terminal
// standard output is.
bool writesToStandardOutput(const char* path);

// A path as messages name it: "stdin" or "stdout" for "-".
std::string displayName(const char* path, Failure::Subject subject);

// The title a document gets when none is given: the input file's name
// without its folder and its extension; "Untitled" for the standard input
// or a name that would leave nothing.
std::string defaultTitle(const char* inputPath);

// The failure of an output that could not be opened: the input itself, or
// the system's reason. Call right after the failed open.
Failure outputOpenFailure(const char* path, int inputDescriptor);

}  // namespace rtfqdoc
