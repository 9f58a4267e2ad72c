#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Runs a program as a child process and collects its standard output and
// exit status.
namespace rtfqdoc::test {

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
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (fileSizeLimit > 0) {
            signal(SIGXFSZ, SIG_DFL);
            rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

// The one line the program prints when a run fails with status code.
inline std::string failureLine(int code) { return "Error processing files (" + std::to_string(code) + ")\n"; }

}  // namespace rtfqdoc::test
