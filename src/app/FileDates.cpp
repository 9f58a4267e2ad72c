#include "app/FileDates.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "pdb/PalmHeader.h"

namespace rtfqdoc {

namespace {
std::uint32_t toPalm(std::int64_t unixSeconds) { return static_cast<std::uint32_t>(unixSeconds) + kPalmEpochOffset; }

bool query(int folder, const char* path, int flags, FileDates& dates) {
    struct statx info {};
    if (statx(folder, path, flags, STATX_MTIME | STATX_BTIME, &info) != 0) return false;
    if (!(info.stx_mask & STATX_MTIME)) return false;
    // The birth time is the file's creation time where the file system keeps
    // one; elsewhere (tmpfs, older kernels, network file systems) the
    // modification time is the nearest honest stand-in: the change time
    // would move with every chmod.
    std::int64_t modified = info.stx_mtime.tv_sec;
    std::int64_t created = (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : modified;
    dates.created = toPalm(created);
    dates.modified = toPalm(modified);
    return true;
}
}  // namespace

bool readFileDates(const char* path, FileDates& dates) { return query(AT_FDCWD, path, 0, dates); }

bool readFileDates(int descriptor, FileDates& dates) { return query(descriptor, "", AT_EMPTY_PATH, dates); }

}  // namespace rtfqdoc
