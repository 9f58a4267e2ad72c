#include "io/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace rtfqdoc {

namespace {
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
}  // namespace

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::open(const char* path) {
    discard();
    target_ = path;
    struct stat info {};
    if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
        // Replace what the link points at, not the link itself.
        char resolved[PATH_MAX];
        if (!realpath(path, resolved)) return false;
        target_ = resolved;
    }
    if (stat(target_.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return false;
        if (access(target_.c_str(), W_OK) != 0) return false;
    }
    std::string::size_type slash = target_.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string pattern = folder + "." + name + ".XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        unlink(pattern.c_str());
        return false;
    }
    temporary_ = pattern;
    stream_.attach(file);
    return true;
}

bool ReplacingFile::commit(Durability durability) {
    std::FILE* file = stream_.file();
    if (!file || temporary_.empty()) return false;
    struct stat info {};
    mode_t mode = stat(target_.c_str(), &info) == 0 ? (info.st_mode & 07777) : newFileMode();
    // A write that failed earlier may have dropped its bytes, after which a
    // flush succeeds: the stream and the error indicator remember it.
    bool ok = stream_.flush() == 0 && !std::ferror(file) &&
              (durability == Durability::Unsynced || fsync(fileno(file)) == 0) && fchmod(fileno(file), mode) == 0;
    ok = stream_.close() && ok;
    ok = ok && std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

void ReplacingFile::discard() {
    stream_.close();
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace rtfqdoc
