#include <csignal>

#include "app/CommandLine.h"
#include "app/ProcessTuning.h"

int main(int argc, char* argv[]) {
    // Past a file size limit (ulimit -f) the kernel would kill the process
    // with SIGXFSZ, leaving its temporary file behind and no failure status;
    // ignored, the write fails with EFBIG and the usual clean-up follows.
    std::signal(SIGXFSZ, SIG_IGN);
    rtfqdoc::preferLargePages();
    return rtfqdoc::runCommandLine(argc, argv);
}
