#include "app/CommandLine.h"

int main(int argc, char* argv[]) { return rtfqdoc::runCommandLine(argc, argv); }
