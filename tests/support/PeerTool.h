#pragma once
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

// Other programs the tests compare with, found on PATH.
namespace rtfqdoc::test {

// The program's path, or "" when it is not installed.
inline std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

}  // namespace rtfqdoc::test

// Declares `variable` as the path of `program`, or ends the running test as
// skipped, naming the Debian package to install, when it is missing.
#define RTFQDOC_NEED_PEER(variable, program, package)                                  \
    const std::string variable = ::rtfqdoc::test::findOnPath(program);                \
    if (variable.empty())                                                              \
    GTEST_SKIP() << program " is not installed: install the Debian package " package
