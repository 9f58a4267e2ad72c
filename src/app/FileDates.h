#pragma once
#include <cstdint>

namespace rtfqdoc {

// A file's dates as Palm database dates (seconds since 1 January 1904).
struct FileDates {
    std::uint32_t created = 0;
    std::uint32_t modified = 0;
};

// The creation and last-modification dates of the file at path, or of an
// open file descriptor. False when the file status cannot be read; dates is
// then untouched. Where the file system records no creation (birth) time,
// the modification time stands in for it.
bool readFileDates(const char* path, FileDates& dates);
bool readFileDates(int descriptor, FileDates& dates);

}  // namespace rtfqdoc
