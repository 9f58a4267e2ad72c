// Where the program's output goes and what it does to what is already
// there: pipes, FIFOs, devices and /dev/stdout are written in place; a
// replaced file keeps its owner, group, mode and attributes; a termination
// signal leaves no temporary file; names of any allowed length can be
// written; and the file being read is never the one replaced.
#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/GeneratedText.h"
#include "support/PdbBytes.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::failureLine;

using test::Bytes;
using test::readFile;
using test::runProgram;
using test::TempFolder;
using test::writeFile;

constexpr uid_t kNobody = 65534;
constexpr const char* kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 One paragraph.\\par Another {\\b one}.}";


// An uncompressed PalmDOC text database of two records.
Bytes textDatabase() {
    test::PdbLayout layout;
    layout.name = "Text";
    layout.records = {{0, 0, test::docHeaderBytes(1, 24, 2)},
                      {0, 0, test::bytesOf("First line\nsecond ")},
                      {0, 0, test::bytesOf("line\n")}};
    layout.records[0].bytes.resize(16);
    return test::pdbBytes(layout);
}

// What the program writes into a regular file for these arguments, the
// output path among them.
Bytes writtenToAFile(const std::vector<std::string>& arguments, const std::string& output) {
    EXPECT_EQ(runProgram(RTFQDOC_BINARY, arguments).status, 0);
    return readFile(output);
}

// A command line and the status it must end with.
struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
};

struct Folder : TempFolder {
    Folder() {
        writeFile(file("doc.pdb"), textDatabase());
        writeFile(file("doc.rtf"), test::bytesOf(kRtf));
        reference = writtenToAFile({"-d", file("doc.pdb"), file("reference.rtf")}, file("reference.rtf"));
    }
    Bytes reference;
};

TEST(SpecialOutput, AFifoReaderGetsTheDocumentAndItsEnd) {
    Folder folder;
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Opened before the program runs and without waiting, so that a program
    // that never opens the FIFO cannot leave the reader waiting for ever.
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::atomic<bool> ended{false};
    Bytes received;
    bool sawEnd = false;
    std::thread reader([&]() {
        char buffer[4096];
        for (bool last = false; !last;) {
            last = ended.load();
            ssize_t n;
            while ((n = read(fd, buffer, sizeof buffer)) > 0) received.insert(received.end(), buffer, buffer + n);
            sawEnd = n == 0 && !received.empty();
            if (!last) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto result = runProgram(RTFQDOC_BINARY, {"-d", folder.file("doc.pdb"), fifo});
    ended = true;
    reader.join();
    close(fd);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(received, folder.reference);
    EXPECT_TRUE(sawEnd) << "the FIFO was not closed";
    struct stat info {};
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"doc.pdb", "doc.rtf", "fifo", "reference.rtf"}));
}

// A copy of /dev/null: as root the real one would be replaced by a regular
// file if anything went wrong.
TEST(SpecialOutput, ADeviceNodeStaysTheDevice) {
    Folder folder;
    const std::string device = folder.file("null");
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "needs the right to mknod";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-d", folder.file("doc.pdb"), device},
          std::vector<std::string>{folder.file("doc.rtf"), device, "Title"}}) {
        SCOPED_TRACE(arguments[0]);
        const auto result = runProgram(RTFQDOC_BINARY, arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.output, "");
        struct stat info {};
        ASSERT_EQ(lstat(device.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        EXPECT_EQ(info.st_rdev, makedev(1, 3));
    }
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"doc.pdb", "doc.rtf", "null", "reference.rtf"}));
}

// /dev/stdout leads to whatever the shell connected: a pipe gets the
// document, "> file" holds just the document, ">> file" gets it appended,
// and in a group of commands it comes between what the others write.
TEST(SpecialOutput, StandardOutputGetsTheDocumentWhereverItLeads) {
    Folder folder;
    const std::string pdb = folder.file("doc.pdb");
    const std::string out = folder.file("out");
    const Bytes reference = folder.reference;

    const auto piped = runProgram(RTFQDOC_BINARY, {"-d", pdb, "/dev/stdout"});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.output, std::string(reference.begin(), reference.end()));
    const std::string converted = folder.file("converted.pdb");
    const Bytes database = writtenToAFile({folder.file("doc.rtf"), converted, "Title"}, converted);
    const auto pipedDatabase = runProgram(RTFQDOC_BINARY, {folder.file("doc.rtf"), "/dev/stdout", "Title"});
    EXPECT_EQ(pipedDatabase.status, 0);
    EXPECT_EQ(pipedDatabase.output, std::string(database.begin(), database.end()));

    struct Case {
        const char* script;
        std::string before;
        std::string after;
    };
    const std::string rtf(reference.begin(), reference.end());
    const Case cases[] = {
        {"exec \"$0\" -d \"$1\" /dev/stdout > \"$2\"", "an earlier file\n", rtf},
        {"exec \"$0\" -d \"$1\" /dev/stdout >> \"$2\"", "an earlier line\n", "an earlier line\n" + rtf},
        {"{ echo first; \"$0\" -d \"$1\" /dev/stdout; echo last; } > \"$2\"", "", "first\n" + rtf + "last\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        writeFile(out, test::bytesOf(c.before));
        const auto result = runProgram("/bin/sh", {"-c", c.script, RTFQDOC_BINARY, pdb, out});
        EXPECT_EQ(result.status, 0);
        const Bytes written = readFile(out);
        EXPECT_EQ(std::string(written.begin(), written.end()), c.after);
    }
}

struct FileState {
    uid_t owner;
    gid_t group;
    mode_t mode;
};

FileState stateOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

std::string attributeOf(const std::string& path, const char* name) {
    char value[64];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

// -c writes a new file in place of the old one: it has the old file's mode
// and extended attributes, and a hard link to the old file keeps the old
// bytes.
TEST(ReplacedFile, KeepsModeAndAttributesAndLeavesHardLinksTheOldBytes) {
    TempFolder folder;
    const std::string pdb = folder.file("book.pdb");
    const std::string link = folder.file("link.pdb");
    const Bytes original = textDatabase();
    writeFile(pdb, original);
    ASSERT_EQ(chmod(pdb.c_str(), 0640), 0);
    const bool hasAttributes = setxattr(pdb.c_str(), "user.origin", "scanned", 7, 0) == 0;
    ASSERT_EQ(::link(pdb.c_str(), link.c_str()), 0);

    const auto result = runProgram(RTFQDOC_BINARY, {"-c", pdb});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_NE(readFile(pdb), original) << "the file was not rewritten";
    EXPECT_EQ(stateOf(pdb).mode, 0640u);
    if (hasAttributes) {
        EXPECT_EQ(attributeOf(pdb, "user.origin"), "scanned");
    }
    EXPECT_EQ(readFile(link), original);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"book.pdb", "link.pdb"}));
}

// Root rewriting a user's file with -c leaves it the user's, and so does a
// conversion over it.
TEST(ReplacedFile, KeepsItsOwnerAndGroupWhenRootRewritesIt) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    Folder folder;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string file;
    };
    const Case cases[] = {
        {"compress in place", {"-c", folder.file("book.pdb")}, folder.file("book.pdb")},
        {"decode over a file", {"-d", folder.file("doc.pdb"), folder.file("old.rtf")}, folder.file("old.rtf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.file, textDatabase());
        ASSERT_EQ(chown(c.file.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chmod(c.file.c_str(), 0600), 0);
        EXPECT_EQ(runProgram(RTFQDOC_BINARY, c.arguments).status, 0);
        EXPECT_NE(readFile(c.file), textDatabase()) << "the file was not rewritten";
        const FileState state = stateOf(c.file);
        EXPECT_EQ(state.owner, kNobody);
        EXPECT_EQ(state.group, kNobody);
        EXPECT_EQ(state.mode, 0600u);
    }
}

// Runs the program with its standard output thrown away and the cleaned
// signals at their defaults (as a shell starts a foreground job), without
// waiting for it.
pid_t start(const std::vector<std::string>& arguments) {
    return test::startProgram(RTFQDOC_BINARY, arguments, [] {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    });
}

// An RTF file large enough that its conversion writes for a while.
std::string largeRtf() {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    const std::string prose = test::englishProse(std::size_t{24} << 20, 7);
    for (std::size_t at = 0; at < prose.size(); at += 2000) rtf += prose.substr(at, 2000) + "\\par ";
    return rtf + "}";
}

// Starts a conversion into folder/out.pdb and sends it signal the moment its
// temporary file appears. The wait status, or -1 when the conversion ended
// before that (a busy machine may not wake the test in time).
int interruptWhenTheTemporaryFileAppears(const std::string& folder, const std::vector<std::string>& arguments,
                                         int signal) {
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) return -1;
    const pid_t child = start(arguments);
    int status = 0;
    bool sent = false;
    alignas(inotify_event) char events[4096];
    while (!sent && waitpid(child, &status, WNOHANG) == 0) {
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        const ssize_t size = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < size && !sent;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && std::string(event->name).rfind(".out.pdb.", 0) == 0) {
                kill(child, signal);
                sent = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (sent) waitpid(child, &status, 0);
    close(watch);
    return sent ? status : -1;
}

// Interrupted while its temporary file exists, the program removes it and
// dies of the signal; the existing output stays as it was.
TEST(Interrupted, ATerminationSignalLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string input = folder.file("big.rtf");
    const std::string output = folder.file("out.pdb");
    writeFile(input, test::bytesOf(largeRtf()));
    const Bytes old = test::bytesOf("an earlier document");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        // A signal that comes too late, after the rename, finds the new
        // document in place: that try shows nothing, and another is made.
        bool interrupted = false;
        for (int attempt = 0; attempt < 10 && !interrupted; ++attempt) {
            writeFile(output, old);
            const int status = interruptWhenTheTemporaryFileAppears(folder.path(), {input, output, "Big"}, signal);
            interrupted = status != -1 && readFile(output) == old;
            if (interrupted) {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
            }
            EXPECT_EQ(folder.entries(), (std::vector<std::string>{"big.rtf", "out.pdb"}));
        }
        EXPECT_TRUE(interrupted) << "no conversion could be interrupted while its temporary file existed";
    }
    // Control: left alone, the same conversion replaces the output.
    writeFile(output, old);
    const auto result = runProgram(RTFQDOC_BINARY, {input, output, "Big"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(readFile(output), old);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"big.rtf", "out.pdb"}));
}

// The temporary name is made to fit however long the output's name is,
// down to a name that uses all the folder allows; a long name cut inside a
// multi-byte character still works.
TEST(LongOutputName, NamesUpToTheLimitCanBeWrittenAndCompressed) {
    TempFolder folder;
    if (pathconf(folder.path().c_str(), _PC_NAME_MAX) != 255) GTEST_SKIP() << "needs a folder whose names may be 255 bytes";
    writeFile(folder.file("doc.pdb"), textDatabase());
    const std::string accented = "\xC3\xA9";  // two bytes, 'e' with an acute accent
    std::string cutInside;
    while (cutInside.size() < 254) cutInside += accented;
    cutInside += "x";  // 255 bytes; a cut after 247 would fall inside a character
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"control: a short name", "short.rtf"},
        {"247 bytes", std::string(243, 'a') + ".rtf"},
        {"248 bytes", std::string(244, 'a') + ".rtf"},
        {"255 bytes", std::string(251, 'a') + ".rtf"},
        {"255 bytes of accented letters", cutInside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.file);
        const auto decoded = runProgram(RTFQDOC_BINARY, {"-d", folder.file("doc.pdb"), path});
        EXPECT_EQ(decoded.status, 0);
        EXPECT_EQ(decoded.output, "");
        EXPECT_FALSE(readFile(path).empty());
        writeFile(path, textDatabase());
        const auto compressed = runProgram(RTFQDOC_BINARY, {"-c", path});
        EXPECT_EQ(compressed.status, 0);
        EXPECT_NE(readFile(path), textDatabase());
        std::vector<std::string> expected{c.file, "doc.pdb"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder.entries(), expected);
        std::filesystem::remove(path);
    }
}

// A path of the given length in folder: folders of up to 200 bytes, then a
// file name of at least 50.
std::string pathOfLength(const std::string& folder, std::size_t length) {
    std::string path = folder;
    while (length - path.size() > 1 + 200 + 50) {
        path += "/" + std::string(std::min<std::size_t>(200, length - path.size() - 1 - 200), 'd');
        if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return {};
    }
    return path + "/" + std::string(length - path.size() - 1, 'f');
}

// Paths up to the longest the system accepts (PATH_MAX less its final zero)
// can be decoded to and compressed in place, as touch can create them: the
// temporary file beside the output is named relative to its open folder, so
// its longer name never has to fit into one path.
TEST(LongOutputPath, PathsUpToTheSystemLimitCanBeWrittenAndCompressed) {
    Folder folder;
    for (const std::size_t length : std::vector<std::size_t>{100, PATH_MAX - 8, PATH_MAX - 1}) {
        SCOPED_TRACE(length == 100 ? "control: a short path" : std::to_string(length) + " bytes");
        const TempFolder target;
        const std::string path = pathOfLength(target.path().string(), length);
        ASSERT_EQ(path.size(), length);
        const auto decoded = runProgram(RTFQDOC_BINARY, {"-d", folder.file("doc.pdb"), path});
        EXPECT_EQ(decoded.status, 0);
        EXPECT_EQ(decoded.output, "");
        EXPECT_EQ(readFile(path), folder.reference);
        writeFile(path, textDatabase());
        const auto compressed = runProgram(RTFQDOC_BINARY, {"-c", path});
        EXPECT_EQ(compressed.status, 0);
        EXPECT_NE(readFile(path), textDatabase());
        const std::string inFolder = path.substr(0, path.rfind('/'));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(inFolder), std::filesystem::directory_iterator()), 1)
            << "a temporary file was left";
    }
}

// The kernel's fs.protected_symlinks setting: '1' on, '0' off.
char protectedSymlinks() {
    char setting = '?';
    const int fd = open("/proc/sys/fs/protected_symlinks", O_RDONLY);
    if (fd >= 0 && read(fd, &setting, 1) != 1) setting = '?';
    if (fd >= 0) close(fd);
    return setting;
}

// With the kernel's fs.protected_symlinks on, a shell's redirection through
// another user's link in a sticky, world-writable folder (as /tmp is) is
// refused, so that nobody can aim someone else's output at a file of
// theirs. The program refuses such a link too (status 2) and leaves the
// file it points to alone; a link of the user running it, or of the
// folder's owner, is followed as before.
TEST(ProtectedLink, AnotherUsersLinkInAStickyFolderIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make links owned by another user";
    if (protectedSymlinks() != '1')
        GTEST_SKIP() << "needs the kernel's link protection on (sysctl fs.protected_symlinks=1)";
    Folder folder;
    const std::string sticky = folder.file("sticky");
    const std::string victim = folder.file("victim.rtf");
    const std::string link = sticky + "/out.rtf";
    ASSERT_EQ(mkdir(sticky.c_str(), 0755), 0);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    struct Case {
        const char* name;
        uid_t linkOwner;
        uid_t folderOwner;
        int status;
    };
    const Case cases[] = {
        {"another user's link", kNobody, 0, 2},
        {"control: the link of the user running it", 0, 0, 0},
        {"control: a link of the folder's owner", kNobody, kNobody, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes before = test::bytesOf("the victim's own bytes");
        writeFile(victim, before);
        ASSERT_EQ(chown(sticky.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        if (c.status != 0) {
            EXPECT_NE(runProgram("/bin/sh", {"-c", "echo x > \"$0\"", link}).status, 0) << "the shell may follow it";
        }
        const auto result = runProgram(RTFQDOC_BINARY, {"-d", folder.file("doc.pdb"), link});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.output, c.status ? failureLine(c.status) : "");
        EXPECT_EQ(readFile(victim), c.status ? before : folder.reference);
        EXPECT_EQ(TempFolder::entriesOf(sticky), std::vector<std::string>{"out.rtf"});
        ASSERT_EQ(unlink(link.c_str()), 0);
    }
}

// Whatever spelling or link leads the output back to the input, the input
// is never replaced by its own conversion: code 2 before anything is written.
TEST(OutputIsTheInput, IsRefusedWithCodeTwoAndTheInputKept) {
    Folder folder;
    const std::string pdb = folder.file("doc.pdb");
    const std::string rtf = folder.file("doc.rtf");
    ASSERT_EQ(symlink("doc.pdb", folder.file("pdb.link").c_str()), 0);
    ASSERT_EQ(link(rtf.c_str(), folder.file("rtf.hard").c_str()), 0);
    const std::vector<std::string> names = folder.entries();
    const ArgumentCase cases[] = {
        {"decode: the same path", {"-d", pdb, pdb}, 2},
        {"decode: another spelling", {"-d", pdb, folder.file("./doc.pdb")}, 2},
        {"decode: a symbolic link", {"-d", pdb, folder.file("pdb.link")}, 2},
        {"convert: the same path", {rtf, rtf, "Title"}, 2},
        {"convert: a hard link", {rtf, folder.file("rtf.hard"), "Title"}, 2},
        {"control: decode to another file", {"-d", pdb, folder.file("reference.rtf")}, 0},
    };
    const Bytes pdbBefore = readFile(pdb);
    const Bytes rtfBefore = readFile(rtf);
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = runProgram(RTFQDOC_BINARY, c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.output, c.status ? failureLine(c.status) : "");
        EXPECT_EQ(readFile(pdb), pdbBefore);
        EXPECT_EQ(readFile(rtf), rtfBefore);
        EXPECT_EQ(folder.entries(), names);
    }
    // Standard output sent back into the input by the shell: neither the
    // document nor the failure line is appended to it, since with the
    // output on standard output the line goes to standard error.
    const auto result =
        runProgram("/bin/sh", {"-c", "exec \"$0\" -d \"$1\" /dev/stdout >> \"$1\"", RTFQDOC_BINARY, pdb});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(readFile(pdb), pdbBefore);
}

// An empty output path names no file: it cannot be opened (status 2), and
// nothing is written anywhere, the current folder included.
TEST(EmptyOutputPath, CannotBeOpened) {
    Folder folder;
    const std::vector<std::string> names = folder.entries();
    const ArgumentCase cases[] = {
        {"convert", {folder.file("doc.rtf"), "", "Title"}, 2},
        {"decode", {"-d", folder.file("doc.pdb"), ""}, 2},
        {"control: decode to a file", {"-d", folder.file("doc.pdb"), folder.file("reference.rtf")}, 0},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Run in the folder, where a temporary file named after nothing
        // would land.
        std::vector<std::string> arguments{"-c", "cd \"$1\" && shift && exec \"$@\"", "sh", folder.path(),
                                           RTFQDOC_BINARY};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto run = runProgram("/bin/sh", arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.output, c.status ? failureLine(c.status) : "");
        EXPECT_EQ(folder.entries(), names);
    }
}

}  // namespace
}  // namespace rtfqdoc
