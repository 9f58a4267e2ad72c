#include "io/ReplacingFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace rtfqdoc {

namespace {

// The temporary file a termination signal must remove. The handler reads
// only these two, so it stays async-signal-safe; they change only while
// the signals are held in this thread (other threads of the program, the
// record workers, hold them for good), so the handler never sees a
// half-written path and no temporary file is left between its creation and
// its entry here.
char pendingPath[PATH_MAX];
volatile sig_atomic_t pending = 0;
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removePendingAndDie(int signal) {
    if (pending) unlink(pendingPath);
    pending = 0;
    struct sigaction initial {};
    initial.sa_handler = SIG_DFL;
    sigemptyset(&initial.sa_mask);
    sigaction(signal, &initial, nullptr);
    // Still blocked while the handler runs: the process dies of the signal
    // as soon as the handler returns, with the status a shell expects.
    raise(signal);
}

void installHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal : kCleanedSignals) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) != 0) continue;
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (previous.sa_handler == SIG_IGN) continue;
        struct sigaction handler {};
        handler.sa_handler = removePendingAndDie;
        sigfillset(&handler.sa_mask);
        sigaction(signal, &handler, nullptr);
    }
}

// Holds the cleaned signals off in this thread for its lifetime.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : kCleanedSignals) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// Called with the signals held.
void releasePending(const std::string& temporary) {
    if (pending && temporary == pendingPath) pending = 0;
}

mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string folderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where a path leads once its symbolic links are followed: the file a
// rename has to replace (which need not exist yet), and whether the way
// there passes a descriptor link (/dev/stdout, /dev/fd/N, /proc/self/fd/N).
// Such a link names an open file description, not a place in a folder; when
// the description is one of this process's own descriptors, its number.
struct Destination {
    std::string file;
    bool throughDescriptor = false;
    int ownDescriptor = -1;
};

bool isDescriptorLink(const std::string& link, int& ownDescriptor) {
    const std::string folder = folderOf(link);
    char* resolved = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (!resolved) return false;
    const std::string real = resolved;
    std::free(resolved);
    if (real.rfind("/proc/", 0) != 0) return false;
    const std::string name = link.substr(folder.size());
    const bool number = !name.empty() && name.size() < 10 &&
                        name.find_first_not_of("0123456789") == std::string::npos;
    if (number && real == "/proc/" + std::to_string(getpid()) + "/fd") ownDescriptor = std::atoi(name.c_str());
    return true;
}

bool followLinks(const char* path, Destination& destination) {
    std::string current = path;
    // The bound the system itself puts on a chain of links.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            destination.file = current;
            return true;
        }
        if (isDescriptorLink(current, destination.ownDescriptor)) {
            destination.file = current;
            destination.throughDescriptor = true;
            return true;
        }
        std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
        const ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return false;
        const std::string next(target.data(), static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : folderOf(current) + next;
    }
    return false;
}

// The temporary name for a file: ".NAME.XXXXXX" in the same folder, with
// NAME cut short when the whole would not fit the folder's longest name
// (the cut falls before a UTF-8 sequence rather than inside one).
std::string temporaryPattern(const std::string& file) {
    const std::string folder = folderOf(file);
    std::string name = file.substr(folder.size());
    const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    constexpr std::size_t kAdded = 8;  // the leading dot and ".XXXXXX"
    const std::size_t nameMax = longest > static_cast<long>(kAdded) ? static_cast<std::size_t>(longest) : 255;
    if (name.size() + kAdded > nameMax) {
        std::size_t cut = nameMax - kAdded;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return folder + "." + name + ".XXXXXX";
}

// Extended attributes (access control lists, security labels, user data)
// of the replaced file, as far as this file system and our rights allow.
void copyExtendedAttributes([[maybe_unused]] const char* from, [[maybe_unused]] int to) {
#if defined(__linux__)
    const ssize_t listSize = listxattr(from, nullptr, 0);
    if (listSize <= 0) return;
    std::vector<char> names(static_cast<std::size_t>(listSize));
    const ssize_t listed = listxattr(from, names.data(), names.size());
    if (listed <= 0) return;
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        const ssize_t size = getxattr(from, name, nullptr, 0);
        if (size < 0) continue;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = getxattr(from, name, value.data(), value.size());
        if (got >= 0) fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0);
    }
#endif
}

// The replaced file's owner and group, so that a file rewritten by root
// stays its owner's. Without the right to give a file away the owner is
// ours anyway; the group is still kept where we belong to it.
void keepOwner(int descriptor, const struct stat& replaced) {
    if (fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0) {
        const int ignored = fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid);
        (void)ignored;
    }
}

}  // namespace

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::open(const char* path, int input) {
    discard();
    inPlace_ = false;
    replacesExisting_ = false;
    Destination destination;
    if (!followLinks(path, destination)) return false;
    struct stat info {};
    const bool exists = stat(path, &info) == 0;
    if (!exists && destination.throughDescriptor) return false;
    if (exists && S_ISDIR(info.st_mode)) return false;
    struct stat source {};
    if (exists && input >= 0 && fstat(input, &source) == 0 && source.st_dev == info.st_dev &&
        source.st_ino == info.st_ino)
        return false;
    if (exists && destination.ownDescriptor >= 0) {
        // Our own standard output (or another descriptor we were given) is
        // written through a duplicate, which shares the shell's position:
        // "> file", ">> file" and a group of commands under one redirection
        // all get the document where any program's output would go.
        const int flags = fcntl(destination.ownDescriptor, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY)
            return attachInPlace(fcntl(destination.ownDescriptor, F_DUPFD_CLOEXEC, 0), false);
    }
    if (exists && (!S_ISREG(info.st_mode) || destination.throughDescriptor))
        return openInPlace(path, S_ISREG(info.st_mode));
    if (exists && access(destination.file.c_str(), W_OK) != 0) return false;
    target_ = destination.file;
    if (!openTemporary()) return false;
    replacesExisting_ = exists;
    return true;
}

bool ReplacingFile::openInPlace(const char* path, bool appending) {
    // A regular file behind another process's descriptor is opened anew and
    // written at its end, which never overwrites what is there. Devices and
    // pipes have no end to append to.
    const int fd = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | (appending ? O_APPEND : 0));
    if (fd < 0) return false;
    struct stat info {};
    // Something swapped in since the check: writing into a regular file
    // without truncating or appending would mix old and new bytes.
    if (fstat(fd, &info) != 0 || (S_ISREG(info.st_mode) && !appending)) {
        ::close(fd);
        return false;
    }
    return attachInPlace(fd, appending);
}

bool ReplacingFile::attachInPlace(int fd, bool appending) {
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, appending ? "ab" : "wb");
    if (!file) {
        ::close(fd);
        return false;
    }
    inPlace_ = true;
    stream_.attach(file);
    return true;
}

bool ReplacingFile::openTemporary() {
    std::string pattern = temporaryPattern(target_);
    installHandlers();
    int fd = -1;
    {
        const SignalsHeld held;
        fd = mkstemp(pattern.data());
        if (fd >= 0 && !pending && pattern.size() < sizeof pendingPath) {
            std::memcpy(pendingPath, pattern.c_str(), pattern.size() + 1);
            pending = 1;
        }
    }
    if (fd < 0) return false;
    temporary_ = pattern;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        discard();
        return false;
    }
    stream_.attach(file);
    return true;
}

bool ReplacingFile::commit(Durability durability) {
    std::FILE* file = stream_.file();
    if (!file) return false;
    if (inPlace_) {
        const bool ok = stream_.flush() == 0 && !std::ferror(file);
        return stream_.close() && ok;
    }
    if (temporary_.empty()) return false;
    const int fd = fileno(file);
    struct stat replaced {};
    const bool existing = stat(target_.c_str(), &replaced) == 0;
    // A write that failed earlier may have dropped its bytes, after which a
    // flush succeeds: the stream and the error indicator remember it.
    bool ok = stream_.flush() == 0 && !std::ferror(file);
    if (ok && existing) keepOwner(fd, replaced);
    // After the owner: a change of owner clears the set-user-ID bits.
    ok = ok && fchmod(fd, existing ? (replaced.st_mode & 07777) : newFileMode()) == 0;
    if (ok && existing) copyExtendedAttributes(target_.c_str(), fd);
    ok = ok && (durability == Durability::Unsynced || fsync(fd) == 0);
    ok = stream_.close() && ok;
    if (ok) {
        const SignalsHeld held;
        ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
        if (ok) releasePending(temporary_);
    }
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
        const SignalsHeld held;
        unlink(temporary_.c_str());
        releasePending(temporary_);
        temporary_.clear();
    }
}

}  // namespace rtfqdoc
