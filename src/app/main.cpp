#include "app/CommandLine.h"
#include "app/MemoryTuning.h"

int main(int argc, char* argv[]) {
    rtfqdoc::preferLargePages();
    return rtfqdoc::runCommandLine(argc, argv);
}
