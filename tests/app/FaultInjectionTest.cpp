// Every driver meets a failing write with its error code, leaves an existing
// output (or the file compressed in place) untouched, and leaves no
// temporary file behind. An input that vanishes or can be read only once
// after the conversion opened it is converted whole all the same.
//
// The tests run as root on CI, where permission bits do not stop a write:
// a read-only folder is therefore read-only for the unprivileged user the
// driver runs as, and a full file system is a small tmpfs filled to the last
// byte in a mount namespace of the test's own.
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/Drivers.h"
#include "app/ExitStatus.h"
#include "support/PrintExitStatus.h"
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
    return test::textDatabaseBytes(text);
}

// Set in a child: the path that the next successful fopen of it removes.
const char* removeOnOpen = nullptr;

}  // namespace
}  // namespace rtfqdoc

// Every fopen of the test program passes through here; only a child that
// armed removeOnOpen sees a difference. The drivers open their inputs with
// fopen, so this is the moment right after the open and before anything else.
extern "C" FILE* fopen(const char* path, const char* mode) {
    using Open = FILE* (*)(const char*, const char*);
    static const Open open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen"));
    FILE* file = open(path, mode);
    if (file && rtfqdoc::removeOnOpen && std::strcmp(path, rtfqdoc::removeOnOpen) == 0) {
        unlink(path);
        rtfqdoc::removeOnOpen = nullptr;
    }
    return file;
}

namespace rtfqdoc {
namespace {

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

// What a driver run in a child reports: whether it succeeded and its status.
struct Outcome {
    bool succeeded;
    ExitStatus code;
};

// The driver's status travels as the child's exit status.
int runDriver(Mode mode, const std::string& input, const std::string& output) {
    ExitStatus status = ExitStatus::Success;
    switch (mode) {
        case Mode::Convert: status = convert(input.c_str(), output.c_str(), "Title", true, false, false); break;
        case Mode::Decode: status = decode(input.c_str(), output.c_str()); break;
        case Mode::CompressInPlace: status = compressInPlace(output.c_str()); break;
    }
    return toInt(status);
}

Outcome outcomeOf(const test::ChildResult& child) {
    EXPECT_TRUE(child.exited) << "the driver died of signal " << child.signal;
    return {child.status == 0, static_cast<ExitStatus>(child.status)};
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
    ExitStatus expectedCode;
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
        FaultCase{"ConvertIntoReadOnlyFolder", Mode::Convert, Fault::ReadOnlyFolder, ExitStatus::CannotOpen},
        FaultCase{"DecodeIntoReadOnlyFolder", Mode::Decode, Fault::ReadOnlyFolder, ExitStatus::CannotOpen},
        FaultCase{"CompressInReadOnlyFolder", Mode::CompressInPlace, Fault::ReadOnlyFolder, ExitStatus::CannotOpen},
        FaultCase{"ConvertOntoFullFileSystem", Mode::Convert, Fault::FullFileSystem, ExitStatus::WriteFailed},
        FaultCase{"DecodeOntoFullFileSystem", Mode::Decode, Fault::FullFileSystem, ExitStatus::WriteFailed},
        FaultCase{"CompressOnFullFileSystem", Mode::CompressInPlace, Fault::FullFileSystem, ExitStatus::WriteFailed},
        FaultCase{"ConvertOntoFolder", Mode::Convert, Fault::OutputIsFolder, ExitStatus::CannotOpen},
        FaultCase{"DecodeOntoFolder", Mode::Decode, Fault::OutputIsFolder, ExitStatus::CannotOpen},
        FaultCase{"ConvertIntoMissingFolder", Mode::Convert, Fault::MissingFolder, ExitStatus::CannotOpen},
        FaultCase{"DecodeIntoMissingFolder", Mode::Decode, Fault::MissingFolder, ExitStatus::CannotOpen}),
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
    EXPECT_EQ(outcome.code, ExitStatus::Success);
    EXPECT_NE(test::readFile(output), before);
    const std::vector<std::string> expected{mode == Mode::Convert ? "input.rtf" : "input.pdb", "output"};
    EXPECT_EQ(scratch.entries(), expected);
}

INSTANTIATE_TEST_SUITE_P(Drivers, WriteControl,
                         ::testing::Values(Mode::Convert, Mode::Decode, Mode::CompressInPlace),
                         [](const ::testing::TestParamInfo<Mode>& info) { return modeName(info.param); });

// A document as written, without its dates: those come from the input file,
// which a vanished input no longer has.
Bytes withoutDates(Bytes document) {
    if (document.size() >= 44) std::fill(document.begin() + 36, document.begin() + 44, 0);
    return document;
}

// The document the conversion of kRtf gives, from a file that stays put.
Bytes referenceDocument() {
    TempFolder scratch;
    const std::string input = scratch.file("input.rtf");
    test::writeFile(input, test::bytesOf(kRtf));
    const Outcome outcome =
        outcomeOf(test::runInChild([&]() { return runDriver(Mode::Convert, input, scratch.file("output.pdb")); }));
    EXPECT_TRUE(outcome.succeeded);
    return withoutDates(test::readFile(scratch.file("output.pdb")));
}

TEST(VanishingInput, ControlInputThatStaysIsConverted) {
    const Bytes document = referenceDocument();
    EXPECT_GT(document.size(), 78u);
}

// The input is removed the moment the conversion has opened it, before the
// RTF test and the read. What was opened is read to its end: the document is
// the same as from a file that stays, never a silent success without one.
TEST(VanishingInput, InputRemovedOnceOpenedIsConvertedWhole) {
    TempFolder scratch;
    const std::string input = scratch.file("input.rtf");
    const std::string output = scratch.file("output.pdb");
    test::writeFile(input, test::bytesOf(kRtf));

    const Outcome outcome = outcomeOf(test::runInChild([&]() {
        removeOnOpen = input.c_str();
        return runDriver(Mode::Convert, input, output);
    }));

    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.code, ExitStatus::Success);
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"output.pdb"});
    EXPECT_EQ(withoutDates(test::readFile(output)), referenceDocument());
}

// An input that can be read only once, a pipe such as a shell's process
// substitution gives, is converted like the file it carries.
TEST(VanishingInput, InputFromAPipeIsConvertedWhole) {
    TempFolder scratch;
    const std::string input = scratch.file("input.rtf");
    const std::string output = scratch.file("output.pdb");
    ASSERT_EQ(mkfifo(input.c_str(), 0644), 0);

    std::thread feeder([&]() {
        const int fd = open(input.c_str(), O_WRONLY);
        if (fd < 0) return;
        const ssize_t written = write(fd, kRtf.data(), kRtf.size());
        (void)written;
        close(fd);
    });
    const test::ChildResult child =
        test::runInChild([&]() { return runDriver(Mode::Convert, input, output); }, 30);
    if (child.killed) {
        // The program hung on a second open of the pipe: open the pipe once
        // more so that the feeder can end.
        const int fd = open(input.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    }
    feeder.join();

    ASSERT_FALSE(child.killed) << "the conversion waited for a pipe it had read already";
    const Outcome outcome = outcomeOf(child);
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(withoutDates(test::readFile(output)), referenceDocument());
}

}  // namespace
}  // namespace rtfqdoc
