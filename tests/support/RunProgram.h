#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

// Runs a program as a child process and collects its standard output and
// exit status.
namespace rtfqdoc::test {

// Starts program with arguments in a child process and returns its id (-1
// when no child could be made) without waiting for it. prepare runs in the
// child just before the program replaces it: it points the standard streams
// elsewhere, sets limits or signals. A program that cannot be run exits 127.
template <typename Prepare>
pid_t startProgram(const std::string& program, const std::vector<std::string>& arguments, Prepare&& prepare) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        prepare();
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

// Waits for a child: its exit status, or -1 when it did not exit normally.
inline int exitStatusOf(pid_t child) {
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;
}

struct ProgramResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string output;
};

// fileSizeLimit > 0 caps the size of any file the child writes, to provoke
// write errors, as a shell's ulimit -f does: SIGXFSZ is left at its default,
// which kills a program that does not ignore it.
inline ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                                long fileSizeLimit = 0) {
    ProgramResult result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return result;
    const pid_t child = startProgram(program, arguments, [&] {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (fileSizeLimit > 0) {
            signal(SIGXFSZ, SIG_DFL);
            rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, n);
    close(pipeEnds[0]);
    result.status = exitStatusOf(child);
    return result;
}

struct StreamsResult {
    int status = -1;
    std::string output;  // standard output
    std::string error;   // standard error
};

inline std::string readWhole(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    return text;
}

// Runs a program with input on its standard input and collects both of its
// output streams apart. Through files rather than pipes, so that neither
// stream can fill up while the other is read.
inline StreamsResult runProgramWithStreams(const std::string& program, const std::vector<std::string>& arguments,
                                           const std::string& input = "") {
    StreamsResult result;
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (in && out && err) {
        std::fwrite(input.data(), 1, input.size(), in);
        std::fflush(in);
        std::rewind(in);
        result.status = exitStatusOf(startProgram(program, arguments, [&] {
            dup2(fileno(in), STDIN_FILENO);
            dup2(fileno(out), STDOUT_FILENO);
            dup2(fileno(err), STDERR_FILENO);
        }));
        result.output = readWhole(out);
        result.error = readWhole(err);
    }
    for (std::FILE* file : {in, out, err})
        if (file) std::fclose(file);
    return result;
}

// The one line the program prints when a run fails with status code.
inline std::string failureLine(int code) { return "Error processing files (" + std::to_string(code) + ")\n"; }

}  // namespace rtfqdoc::test
