// Every driver meets a failing write or a vanishing input with its error
// code, leaves an existing output (or the file compressed in place)
// untouched, and leaves no temporary file behind.
//
// The tests run as root on CI, where permission bits do not stop a write:
// a read-only folder is therefore read-only for the unprivileged user the
// driver runs as, and a full file system is a small tmpfs filled to the last
// byte in a mount namespace of the test's own.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/Drivers.h"
#include "app/ErrorCode.h"
#include "support/ChildProcess.h"
#include "support/PdbBytes.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::Bytes;
using test::TempFolder;

const std::string kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 One paragraph.\\par Another one.}";
const Bytes kExistingOutput = test::bytesOf("the output of an earlier run");
constexpr uid_t kNobody = 65534;

// An uncompressed PalmDOC text database of a few records, as txt2pdbdoc -c
// would write it.
Bytes plainTextDatabase() {
    std::string text;
    for (int line = 0; text.size() < 9000; ++line) text += "Line " + std::to_string(line) + " of the text.\n";
    test::PdbLayout spec;
    std::vector<std::uint16_t> sizes;
    for (std::size_t start = 0; start < text.size(); start += 4096) {
        const std::string piece = text.substr(start, 4096);
        sizes.push_back(static_cast<std::uint16_t>(piece.size()));
        spec.records.push_back({0, 0, test::bytesOf(piece)});
    }
    Bytes header = test::docHeaderBytes(1, static_cast<std::uint32_t>(text.size()),
                                        static_cast<std::uint16_t>(sizes.size()));
    for (std::uint16_t size : sizes) test::putWord(header, size);
    spec.records.insert(spec.records.begin(), {0, 0, header});
    return test::pdbBytes(spec);
}

enum class Mode { Convert, Decode, CompressInPlace };

std::string modeName(Mode mode) {
    switch (mode) {
        case Mode::Convert: return "Convert";
        case Mode::Decode: return "Decode";
        case Mode::CompressInPlace: return "CompressInPlace";
    }
    return "";
}
enum class Fault { ReadOnlyFolder, FullFileSystem, OutputIsFolder, MissingFolder };

// What a driver run in a child reports: its result and the error code.
struct Outcome {
    bool succeeded;
    int code;
};

// The driver's result travels as the exit status: bit 7 set for failure,
// the error code in the low bits.
int runDriver(Mode mode, const std::string& input, const std::string& output) {
    bool ok = false;
    switch (mode) {
        case Mode::Convert: ok = convert(input.c_str(), output.c_str(), "Title", true, false, false); break;
        case Mode::Decode: ok = decode(input.c_str(), output.c_str()); break;
        case Mode::CompressInPlace: ok = compressInPlace(output.c_str()); break;
    }
    return (ok ? 0 : 0x80) | (errorCode & 0x7F);
}

Outcome outcomeOf(const test::ChildResult& child) {
    EXPECT_TRUE(child.exited) << "the driver died of signal " << child.signal;
    return {(child.status & 0x80) == 0, child.status & 0x7F};
}

// The unprivileged user: root passes every permission bit, so a folder is
// only read-only for someone else.
bool dropPrivileges() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

// A small tmpfs over folder in a mount namespace of this test process, so
// nothing outside the test sees it. False when the system allows no mount.
bool mountSmallFileSystem(const std::string& folder) {
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
}

// Fills the file system that holds folder until no byte is left.
void fillUp(const std::string& folder) {
    const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}

struct FaultCase {
    const char* name;
    Mode mode;
    Fault fault;
    int expectedCode;
};

void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

class WriteFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WriteFault, FailsWithItsCodeAndLeavesTheFolderAsItWas) {
    const FaultCase& fault = GetParam();
    TempFolder inputs;
    TempFolder outputs;
    ASSERT_FALSE(inputs.path().empty());
    ASSERT_FALSE(outputs.path().empty());
    chmod(inputs.path().c_str(), 0755);
    chmod(outputs.path().c_str(), 0755);
    const std::string folder = outputs.path().string();

    bool mounted = false;
    bool limitFileSize = false;
    if (fault.fault == Fault::FullFileSystem) {
        mounted = mountSmallFileSystem(folder);
        // Without the right to mount, a cap on the size of the files the
        // driver writes fails its writes the same way a full disk does.
        limitFileSize = !mounted;
    }

    const std::string input = inputs.file(fault.mode == Mode::Convert ? "input.rtf" : "input.pdb");
    test::writeFile(input, fault.mode == Mode::Convert ? test::bytesOf(kRtf) : plainTextDatabase());
    chmod(input.c_str(), 0644);
    std::string output = outputs.file("output");
    Bytes before;
    if (fault.fault == Fault::MissingFolder) {
        output = outputs.file("missing/output");
    } else if (fault.fault == Fault::OutputIsFolder) {
        ASSERT_EQ(mkdir(output.c_str(), 0755), 0);
    } else {
        test::writeFile(output, fault.mode == Mode::CompressInPlace ? plainTextDatabase() : kExistingOutput);
        chmod(output.c_str(), 0644);
        before = test::readFile(output);
    }
    if (mounted) fillUp(folder);
    if (fault.fault == Fault::ReadOnlyFolder && geteuid() != 0) chmod(folder.c_str(), 0555);
    const std::vector<std::string> namesBefore = outputs.entries();

    const Outcome outcome = outcomeOf(test::runInChild([&]() {
        if (fault.fault == Fault::ReadOnlyFolder && !dropPrivileges()) return 126;
        if (limitFileSize) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64, 64};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        return runDriver(fault.mode, input, output);
    }));

    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.code, fault.expectedCode);
    EXPECT_EQ(outputs.entries(), namesBefore) << "a temporary file was left behind";
    if (!before.empty()) {
        EXPECT_EQ(test::readFile(output), before) << "the existing file was changed";
    }
    chmod(folder.c_str(), 0755);
    if (mounted) umount2(folder.c_str(), MNT_DETACH);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, WriteFault,
    ::testing::Values(
        FaultCase{"ConvertIntoReadOnlyFolder", Mode::Convert, Fault::ReadOnlyFolder, kCannotOpen},
        FaultCase{"DecodeIntoReadOnlyFolder", Mode::Decode, Fault::ReadOnlyFolder, kCannotOpen},
        FaultCase{"CompressInReadOnlyFolder", Mode::CompressInPlace, Fault::ReadOnlyFolder, kCannotOpen},
        FaultCase{"ConvertOntoFullFileSystem", Mode::Convert, Fault::FullFileSystem, kWriteFailed},
        FaultCase{"DecodeOntoFullFileSystem", Mode::Decode, Fault::FullFileSystem, kWriteFailed},
        FaultCase{"CompressOnFullFileSystem", Mode::CompressInPlace, Fault::FullFileSystem, kWriteFailed},
        FaultCase{"ConvertOntoFolder", Mode::Convert, Fault::OutputIsFolder, kCannotOpen},
        FaultCase{"DecodeOntoFolder", Mode::Decode, Fault::OutputIsFolder, kCannotOpen},
        FaultCase{"ConvertIntoMissingFolder", Mode::Convert, Fault::MissingFolder, kCannotOpen},
        FaultCase{"DecodeIntoMissingFolder", Mode::Decode, Fault::MissingFolder, kCannotOpen}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The controls: the same setups with nothing in the way succeed and replace
// the existing output.
class WriteControl : public ::testing::TestWithParam<Mode> {};

TEST_P(WriteControl, SucceedsAndReplacesTheOutput) {
    TempFolder scratch;
    chmod(scratch.path().c_str(), 0755);
    const Mode mode = GetParam();
    const std::string input = scratch.file(mode == Mode::Convert ? "input.rtf" : "input.pdb");
    test::writeFile(input, mode == Mode::Convert ? test::bytesOf(kRtf) : plainTextDatabase());
    const std::string output = scratch.file("output");
    test::writeFile(output, mode == Mode::CompressInPlace ? plainTextDatabase() : kExistingOutput);
    const Bytes before = test::readFile(output);

    const Outcome outcome = outcomeOf(test::runInChild([&]() { return runDriver(mode, input, output); }));

    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.code, kSuccess);
    EXPECT_NE(test::readFile(output), before);
    const std::vector<std::string> expected{mode == Mode::Convert ? "input.rtf" : "input.pdb", "output"};
    EXPECT_EQ(scratch.entries(), expected);
}

INSTANTIATE_TEST_SUITE_P(Drivers, WriteControl,
                         ::testing::Values(Mode::Convert, Mode::Decode, Mode::CompressInPlace),
                         [](const ::testing::TestParamInfo<Mode>& info) { return modeName(info.param); });

// The input passes the RTF test and is gone when the conversion opens it
// again: a named pipe lets the test remove it exactly in between.
TEST(VanishingInput, ConvertFailsWithCannotOpenAndWritesNothing) {
    TempFolder scratch;
    const std::string input = scratch.file("input.rtf");
    const std::string output = scratch.file("output.pdb");
    ASSERT_EQ(mkfifo(input.c_str(), 0644), 0);

    std::atomic<bool> finished{false};
    std::thread feeder([&]() {
        // Opening the writing end succeeds once the RTF test has opened the
        // reading end; the name goes before the bytes are sent, so the test
        // cannot finish reading while the name still exists.
        int fd = -1;
        while (fd < 0 && !finished) {
            fd = open(input.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) usleep(10000);
        }
        if (fd < 0) return;
        unlink(input.c_str());
        const int flags = fcntl(fd, F_GETFL);
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        const ssize_t written = write(fd, kRtf.data(), kRtf.size());
        (void)written;
        close(fd);
    });
    const Outcome outcome = outcomeOf(test::runInChild([&]() { return runDriver(Mode::Convert, input, output); }));
    finished = true;
    feeder.join();

    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.code, kCannotOpen);
    EXPECT_TRUE(scratch.entries().empty());
}

// Control: an input that stays where it is is converted.
TEST(VanishingInput, ControlInputThatStaysIsConverted) {
    TempFolder scratch;
    const std::string input = scratch.file("input.rtf");
    const std::string output = scratch.file("output.pdb");
    test::writeFile(input, test::bytesOf(kRtf));

    const Outcome outcome = outcomeOf(test::runInChild([&]() { return runDriver(Mode::Convert, input, output); }));

    EXPECT_TRUE(outcome.succeeded);
    const std::vector<std::string> expected{"input.rtf", "output.pdb"};
    EXPECT_EQ(scratch.entries(), expected);
}

}  // namespace
}  // namespace rtfqdoc
