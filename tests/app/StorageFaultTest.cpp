// What the program does, run as users run it, when the storage under it
// fails or changes: a read error is a failure and never the end of the
// input, a file size limit fails the write instead of killing the program,
// and compress in place never undoes a file another program wrote while it
// worked. Faults are injected into the running program with strace; the
// tests that need it skip without it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/GeneratedText.h"
#include "support/PdbBytes.h"
#include "support/PeerTool.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::Bytes;
using test::failureLine;
using test::readFile;
using test::runProgram;
using test::TempFolder;
using test::writeFile;

// Large enough to be read in several 64 KiB reads.
constexpr std::size_t kInputSize = 300 * 1024;
constexpr std::size_t kReadSize = 65536;

Bytes largeDatabase() { return test::textDatabaseBytes(test::englishProse(kInputSize, 3), "Book"); }

// A text database whose last record begins before a 64 KiB boundary of the
// file and ends after it: read 64 KiB at a time, the last read gets the end
// of that record and nothing else.
Bytes databaseEndingAcrossAReadBoundary() {
    const std::string prose = test::englishProse(kInputSize + kReadSize, 3);
    for (std::size_t length = kInputSize;; length += 256) {
        Bytes file = test::textDatabaseBytes(prose.substr(0, length), "Book");
        const std::size_t lastRecord = (length - 1) % 4096 + 1;
        const std::size_t tail = file.size() % kReadSize;
        if (tail > 0 && tail + 256 < lastRecord) return file;
    }
}

Bytes largeRtf() {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    const std::string prose = test::englishProse(kInputSize, 5);
    for (std::size_t at = 0; at < prose.size(); at += 2000) rtf += prose.substr(at, 2000) + "\\par ";
    return test::bytesOf(rtf + "}");
}

// Declares `strace` as the path of a strace that can inject faults here, or
// skips: the program may be missing, or tracing may not be allowed.
#define NEED_STRACE(strace)                                                                                 \
    RTFQDOC_NEED_PEER(strace, "strace", "strace");                                                          \
    if (runProgram(strace, {"-f", "-o", "/dev/null", "-e", "inject=read:error=EIO:when=1000", "/bin/true"}) \
            .status != 0)                                                                                   \
    GTEST_SKIP() << "strace cannot trace and inject faults here (ptrace not permitted)"

// strace's options that every traced run starts with. In a sanitizer build
// the leak check is left off in the traced program: it cannot run under
// ptrace and would fail every run.
std::vector<std::string> straceOptions() {
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    return {"-f", "-o", "/dev/null", "-E",
            std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":detect_leaks=0"};
}

// The program run under strace: every read of the file at input (an
// absolute path without links) from the failing one on fails with EIO, or
// none when failing is 0.
test::StreamsResult runWithReadError(const std::string& strace, const std::string& input, int failing,
                                     const std::vector<std::string>& arguments) {
    std::vector<std::string> traced = straceOptions();
    for (const char* option : {"-P", input.c_str(), "-e", "trace=read"}) traced.push_back(option);
    if (failing > 0) {
        traced.push_back("-e");
        traced.push_back("inject=read:error=EIO:when=" + std::to_string(failing));
    }
    traced.push_back(RTFQDOC_BINARY);
    traced.insert(traced.end(), arguments.begin(), arguments.end());
    return test::runProgramWithStreams(strace, traced);
}

// A read error in the middle of the input used to count as its end: -c
// rewrote the only copy cut short, -d decoded part of the text and convert
// passed an unreadable input over as not RTF, all with status 0. Every one
// now fails with its code, leaves no output and the file to compress as it
// was.
TEST(ReadError, FailsWithTheInputsCodeAndChangesNothing) {
    NEED_STRACE(strace);
    struct Case {
        const char* name;
        Bytes input;
        std::vector<std::string> arguments;  // INPUT and OUTPUT stand for the paths
        int failingRead;
        int status;
    };
    // The last record used to be read "to the end of the file", wherever a
    // read error made that.
    const Bytes database = databaseEndingAcrossAReadBoundary();
    const int lastRead = static_cast<int>((database.size() + kReadSize - 1) / kReadSize);
    const Case cases[] = {
        {"compress in place, last read", database, {"-c", "INPUT"}, lastRead, 3},
        {"decode, last read", database, {"-d", "INPUT", "OUTPUT"}, lastRead, 3},
        {"decode, second read", database, {"-d", "INPUT", "OUTPUT"}, 2, 3},
        {"convert, first read", largeRtf(), {"INPUT", "OUTPUT", "Title"}, 1, 5},
    };
    for (const Case& c : cases) {
        for (const bool fault : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fault ? "" : " (control: no fault)"));
            TempFolder folder;
            const std::string input = std::filesystem::canonical(folder.path()).string() + "/input";
            const std::string output = folder.file("output");
            writeFile(input, c.input);
            std::vector<std::string> arguments;
            for (const std::string& argument : c.arguments)
                arguments.push_back(argument == "INPUT" ? input : argument == "OUTPUT" ? output : argument);

            const auto result = runWithReadError(strace, input, fault ? c.failingRead : 0, arguments);

            if (fault) {
                EXPECT_EQ(result.status, c.status);
                EXPECT_EQ(result.output, failureLine(c.status));
                // Said as a failed read, not as a refused input.
                EXPECT_EQ(result.error, "rtfqdoc: " + input + ": reading failed: Input/output error\n");
                EXPECT_EQ(readFile(input), c.input);
                EXPECT_EQ(folder.entries(), std::vector<std::string>{"input"});
            } else {
                EXPECT_EQ(result.status, 0);
                EXPECT_EQ(result.output, "");
                EXPECT_EQ(folder.entries().size(), c.arguments[0] == "-c" ? 1u : 2u);
            }
        }
    }
}

// -i used to take a read error for the end of the file, and told of a
// damaged database. It stops at the failed read, with the facts read before
// it and decode's status.
TEST(ReadError, TheLookInsideStopsAtTheFailedRead) {
    NEED_STRACE(strace);
    const Bytes database = databaseEndingAcrossAReadBoundary();
    const int lastRead = static_cast<int>((database.size() + kReadSize - 1) / kReadSize);
    TempFolder folder;
    const std::string input = std::filesystem::canonical(folder.path()).string() + "/input";
    writeFile(input, database);
    for (const bool fault : {false, true}) {
        SCOPED_TRACE(fault ? "last read fails" : "control: no fault");
        const auto result = runWithReadError(strace, input, fault ? lastRead : 0, {"-i", input});
        EXPECT_NE(result.output.find("  name         Book\n"), std::string::npos) << result.output;
        if (fault) {
            EXPECT_EQ(result.status, 3);
            EXPECT_EQ(result.error, "rtfqdoc: " + input + ": reading failed: Input/output error\n" + failureLine(3));
            EXPECT_NE(result.output.find("  stopped      reading failed: Input/output error\n"), std::string::npos);
        } else {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.error, "");
            EXPECT_EQ(result.output.find("stopped"), std::string::npos) << result.output;
        }
    }
}

// With a file size limit (ulimit -f) the program used to die of SIGXFSZ,
// without its failure line and leaving its temporary file. Now the write
// fails and every mode ends as on a full disk: status 4, the existing output
// (or the file compressed in place) unchanged, no temporary file.
TEST(FileSizeLimit, EveryModeFailsWithCodeFourAndLeavesTheOutputAsItWas) {
    const Bytes existing = test::bytesOf("an earlier output");
    struct Case {
        const char* name;
        Bytes input;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"convert", largeRtf(), {"INPUT", "OUTPUT", "Title"}},
        {"decode", largeDatabase(), {"-d", "INPUT", "OUTPUT"}},
        {"compress in place", largeDatabase(), {"-c", "INPUT"}},
    };
    for (const Case& c : cases) {
        for (const long limit : {0L, 20000L}) {
            SCOPED_TRACE(std::string(c.name) + (limit ? "" : " (control: no limit)"));
            TempFolder folder;
            const std::string input = folder.file("input");
            const std::string output = folder.file("output");
            writeFile(input, c.input);
            writeFile(output, existing);
            std::vector<std::string> arguments;
            for (const std::string& argument : c.arguments)
                arguments.push_back(argument == "INPUT" ? input : argument == "OUTPUT" ? output : argument);

            const auto result = runProgram(RTFQDOC_BINARY, arguments, limit);

            const std::string& changed = c.arguments[0] == "-c" ? input : output;
            const Bytes& before = c.arguments[0] == "-c" ? c.input : existing;
            EXPECT_EQ(result.status, limit ? 4 : 0);
            EXPECT_EQ(result.output, limit ? failureLine(4) : "");
            EXPECT_EQ(readFile(changed) == before, limit != 0);
            EXPECT_EQ(folder.entries(), (std::vector<std::string>{"input", "output"}));
        }
    }
}

// Waits until a file whose name starts with prefix is closed after writing
// in the folder watched; false after a minute without one.
bool waitForClosedFile(int watch, const std::string& prefix) {
    alignas(inotify_event) char events[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        const ssize_t size = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && std::string(event->name).rfind(prefix, 0) == 0) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

// Starts the program without waiting for it; its standard output goes to
// the pipe whose read end is returned in output.
pid_t startProgram(const std::string& program, const std::vector<std::string>& arguments, int& output) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    const pid_t child = test::startProgram(program, arguments, [&] {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
    });
    close(ends[1]);
    output = ends[0];
    return child;
}

// -c reads a file, compresses it and replaces it. Another program that
// replaces the same file meanwhile (here a conversion into it, while -c's
// rename is held back by strace) used to be silently undone: both exited 0
// and the file held the old document compressed. Now -c fails with status 4
// and the other program's file stays. A look before the rename would not
// do: the delay falls between any such look and the rename.
TEST(ConcurrentWriter, CompressInPlaceNeverUndoesAFileWrittenMeanwhile) {
    NEED_STRACE(strace);
    TempFolder sources;
    const std::string rtf = sources.file("other.rtf");
    writeFile(rtf, test::bytesOf("{\\rtf1\\ansi Another document.\\par}"));
    const Bytes original = largeDatabase();
    for (const bool otherWriter : {false, true}) {
        SCOPED_TRACE(otherWriter ? "another program replaces the file" : "control: nobody else writes");
        TempFolder folder;
        const std::string book = folder.file("book.pdb");
        writeFile(book, original);
        const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, folder.path().c_str(), IN_CLOSE_WRITE), 0);
        int output = -1;
        std::vector<std::string> traced = straceOptions();
        for (const char* option : {"-e", "trace=rename,renameat,renameat2", "-e",
                                   "inject=rename,renameat,renameat2:delay_enter=2000000:when=1", RTFQDOC_BINARY,
                                   "-c", book.c_str()})
            traced.push_back(option);
        const pid_t compressing = startProgram(strace, traced, output);
        ASSERT_GT(compressing, 0);
        // The new file is closed just before the rename.
        ASSERT_TRUE(waitForClosedFile(watch, ".book.pdb."));
        close(watch);
        Bytes written;
        if (otherWriter) {
            EXPECT_EQ(runProgram(RTFQDOC_BINARY, {rtf, book, "Other"}).status, 0);
            written = readFile(book);
            int status = 0;
            ASSERT_EQ(waitpid(compressing, &status, WNOHANG), 0) << "-c ended before the other program wrote";
        }
        std::string printed;
        char buffer[256];
        for (ssize_t n; (n = read(output, buffer, sizeof buffer)) > 0;) printed.append(buffer, static_cast<std::size_t>(n));
        close(output);
        int status = 0;
        ASSERT_EQ(waitpid(compressing, &status, 0), compressing);
        ASSERT_TRUE(WIFEXITED(status));

        if (otherWriter) {
            EXPECT_EQ(WEXITSTATUS(status), 4);
            EXPECT_EQ(printed, failureLine(4));
            EXPECT_EQ(readFile(book), written);
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(printed, "");
            EXPECT_NE(readFile(book), original);
            EXPECT_LT(readFile(book).size(), original.size());
        }
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"book.pdb"});
    }
}

}  // namespace
}  // namespace rtfqdoc
