#include "app/CommandLine.h"
#include "app/ProcessTuning.h"

int main(int argc, char* argv[]) {
    rtfqdoc::preferLargePages();
    return rtfqdoc::runCommandLine(argc, argv);
}
