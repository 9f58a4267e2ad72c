#include "io/ReplacingFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace rtfqdoc {

namespace {

// The temporary file a termination signal must remove: its name in the
// open folder. The handler reads only these three, so it stays
// async-signal-safe; they change only while the signals are held in this
// thread (the program's other threads hold them for good, see
// ReplacingFile.h), so the handler never sees a half-written name and no
// temporary file is left between its creation and its entry here.
char pendingName[NAME_MAX + 1];
int pendingFolder = -1;
volatile sig_atomic_t pending = 0;
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removePendingAndDie(int signal) {
    if (pending) unlinkat(pendingFolder, pendingName, 0);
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
void holdPending(int folder, const std::string& temporary) {
    if (pending || temporary.size() >= sizeof pendingName) return;
    std::memcpy(pendingName, temporary.c_str(), temporary.size() + 1);
    pendingFolder = folder;
    pending = 1;
}

// Called with the signals held.
void releasePending(int folder, const std::string& temporary) {
    if (pending && folder == pendingFolder && temporary == pendingName) pending = 0;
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

// Whether the kernel guards links in sticky, world-writable folders (such
// as /tmp) against being followed by others: Linux's fs.protected_symlinks.
// Where the setting cannot be read it is assumed on, as Linux has it by
// default. A program that resolves links itself has to apply the rule
// itself, or it writes where a shell's redirection would be refused.
bool kernelProtectsLinks() {
#if defined(__linux__)
    const int fd = ::open("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char setting = '1';
    const ssize_t read = ::read(fd, &setting, 1);
    ::close(fd);
    return read != 1 || setting != '0';
#else
    return false;
#endif
}

// The kernel's rule: in a sticky, world-writable folder a link is followed
// only by its owner, or when the folder's owner owns it too.
bool mayFollow(const std::string& link, const struct stat& linkInfo) {
    if (linkInfo.st_uid == geteuid()) return true;
    const std::string folder = folderOf(link);
    struct stat folderInfo {};
    if (stat(folder.empty() ? "." : folder.c_str(), &folderInfo) != 0) return false;
    const bool guarded = (folderInfo.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    if (!guarded || folderInfo.st_uid == linkInfo.st_uid) return true;
    return !kernelProtectsLinks();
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
        if (!mayFollow(current, info)) {
            errno = EACCES;
            return false;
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
    errno = ELOOP;
    return false;
}

// The temporary name for a file named name: ".NAME.XXXXXX", with NAME cut
// short when the whole would not fit the folder's longest name (the cut
// falls before a UTF-8 sequence rather than inside one).
std::string temporaryPattern(int folder, std::string name) {
    const long longest = fpathconf(folder, _PC_NAME_MAX);
    constexpr std::size_t kAdded = 8;  // the leading dot and ".XXXXXX"
    const std::size_t nameMax = longest > static_cast<long>(kAdded) ? static_cast<std::size_t>(longest) : 255;
    if (name.size() + kAdded > nameMax) {
        std::size_t cut = nameMax - kAdded;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return "." + name + ".XXXXXX";
}

// mkstemp in an open folder: replaces the six X at the end of name until a
// file of that name can be created, and opens it for writing.
int createUnique(int folder, std::string& name) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t state = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                          (static_cast<std::uint64_t>(getpid()) << 16) ^ reinterpret_cast<std::uintptr_t>(&name);
    for (int attempt = 0; attempt < 10000; ++attempt) {
        for (std::size_t at = name.size() - 6; at < name.size(); ++at) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            name[at] = kLetters[state % (sizeof kLetters - 1)];
        }
        const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

FileVersion versionOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

// What a name in the folder holds, without following a link there.
bool versionAt(int folder, const std::string& name, FileVersion& version) {
    struct stat info {};
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    version = versionOf(info);
    return true;
}

// Extended attributes (access control lists, security labels, user data)
// of the replaced file, as far as this file system and our rights allow.
// The file is reached through the open folder, so a long path does not
// matter: through a descriptor where we may read it, else through the
// folder's entry in /proc.
void copyExtendedAttributes([[maybe_unused]] int folder, [[maybe_unused]] const std::string& name,
                            [[maybe_unused]] int to) {
#if defined(__linux__)
    const int from = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const std::string path = "/proc/self/fd/" + std::to_string(folder) + "/" + name;
    const auto list = [&](char* out, std::size_t size) {
        return from >= 0 ? flistxattr(from, out, size) : listxattr(path.c_str(), out, size);
    };
    const auto get = [&](const char* attribute, void* out, std::size_t size) {
        return from >= 0 ? fgetxattr(from, attribute, out, size) : getxattr(path.c_str(), attribute, out, size);
    };
    const ssize_t listSize = list(nullptr, 0);
    std::vector<char> names(listSize > 0 ? static_cast<std::size_t>(listSize) : 0);
    const ssize_t listed = listSize > 0 ? list(names.data(), names.size()) : 0;
    std::vector<char> value;
    for (std::size_t at = 0; listed > 0 && at < static_cast<std::size_t>(listed);
         at += std::strlen(names.data() + at) + 1) {
        const char* attribute = names.data() + at;
        const ssize_t size = get(attribute, nullptr, 0);
        if (size < 0) continue;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = get(attribute, value.data(), value.size());
        if (got >= 0) fsetxattr(to, attribute, value.data(), static_cast<std::size_t>(got), 0);
    }
    if (from >= 0) ::close(from);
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

bool readFileVersion(int descriptor, FileVersion& version) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0) return false;
    version = versionOf(info);
    return true;
}

ReplacingFile::~ReplacingFile() {
    discard();
    closeFolder();
}

void ReplacingFile::closeFolder() {
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
}

void ReplacingFile::replaceOnly(const FileVersion& expected) {
    expected_ = expected;
    replaceOnlyExpected_ = true;
}

bool ReplacingFile::open(const char* path, int input) {
    discard();
    closeFolder();
    inPlace_ = false;
    replacesExisting_ = false;
    replaceOnlyExpected_ = false;
    changedMeanwhile_ = false;
    if (*path == '\0') {
        errno = ENOENT;
        return false;
    }
    Destination destination;
    if (!followLinks(path, destination)) return false;
    struct stat info {};
    const bool exists = stat(path, &info) == 0;
    if (!exists && destination.throughDescriptor) return false;
    if (exists && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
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
    const std::string folder = folderOf(destination.file);
    name_ = destination.file.substr(folder.size());
#if defined(O_PATH)
    // Search rights suffice: a folder we may write but not list is fine.
    constexpr int kFolderAccess = O_PATH;
#else
    constexpr int kFolderAccess = O_RDONLY;
#endif
    folder_ = ::open(folder.empty() ? "." : folder.c_str(), kFolderAccess | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return false;
    if (exists && faccessat(folder_, name_.c_str(), W_OK, 0) != 0) return false;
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
    std::string name = temporaryPattern(folder_, name_);
    installHandlers();
    int fd = -1;
    {
        const SignalsHeld held;
        fd = createUnique(folder_, name);
        if (fd >= 0) holdPending(folder_, name);
    }
    if (fd < 0) return false;
    temporary_ = name;
    std::FILE* file = fdopen(fd, "wb");
    if (!file || !readFileVersion(fd, temporaryFile_)) {
        if (file) std::fclose(file);
        else ::close(fd);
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
    const bool existing = fstatat(folder_, name_.c_str(), &replaced, 0) == 0;
    // A write that failed earlier may have dropped its bytes, after which a
    // flush succeeds: the stream and the error indicator remember it.
    bool ok = stream_.flush() == 0 && !std::ferror(file);
    if (ok && existing) keepOwner(fd, replaced);
    // After the owner: a change of owner clears the set-user-ID bits.
    ok = ok && fchmod(fd, existing ? (replaced.st_mode & 07777) : newFileMode()) == 0;
    if (ok && existing) copyExtendedAttributes(folder_, name_, fd);
    ok = ok && (durability == Durability::Unsynced || fsync(fd) == 0);
    ok = stream_.close() && ok;
    if (ok) {
        // Held from the rename until the temporary name is forgotten: the
        // handler must never remove what a swap put under that name.
        const SignalsHeld held;
        ok = replaceOnlyExpected_ ? replaceIfExpected() : renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) == 0;
        if (ok) {
            releasePending(folder_, temporary_);
            temporary_.clear();
        }
    }
    if (!ok) {
        discard();
        return false;
    }
    return true;
}

// Called with the signals held.
bool ReplacingFile::replaceIfExpected() {
#if defined(RENAME_EXCHANGE)
    if (renameat2(folder_, temporary_.c_str(), folder_, name_.c_str(), RENAME_EXCHANGE) == 0) {
        FileVersion swapped;
        if (versionAt(folder_, temporary_, swapped) && swapped == expected_) {
            // The file read, now under the temporary name.
            unlinkat(folder_, temporary_.c_str(), 0);
            return true;
        }
        // Another writer's file: back to the path it was written to. Ours
        // comes back under the temporary name, which the failed commit
        // removes; anything else there is not ours to remove.
        const bool back = renameat2(folder_, temporary_.c_str(), folder_, name_.c_str(), RENAME_EXCHANGE) == 0;
        if (!back || !versionAt(folder_, temporary_, swapped) || swapped.device != temporaryFile_.device ||
            swapped.inode != temporaryFile_.inode) {
            releasePending(folder_, temporary_);
            temporary_.clear();
        }
        changedMeanwhile_ = true;
        return false;
    }
    // No file at the path any more, or no right to replace it: no other
    // step would do better.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
#endif
    // A file system that cannot swap two files (or a system without the
    // call): a look, then the rename, as close together as they can be.
    FileVersion current;
    if (!versionAt(folder_, name_, current) || !(current == expected_)) {
        changedMeanwhile_ = true;
        return false;
    }
    return renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) == 0;
}

void ReplacingFile::discard() {
    stream_.close();
    if (!temporary_.empty()) {
        const SignalsHeld held;
        unlinkat(folder_, temporary_.c_str(), 0);
        releasePending(folder_, temporary_);
        temporary_.clear();
    }
}

}  // namespace rtfqdoc
