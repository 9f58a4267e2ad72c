// Prints the text of a rich document file (code page 1252, a line feed after
// each paragraph) for the checks that hold it against another reader.
// Exit status 1 when the file is not a readable rich document.
#include <cstdio>

#include "support/RichDocContent.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <rich document file>\n", argv[0]);
        return 2;
    }
    rtfqdoc::test::RichDocContent content = rtfqdoc::test::readRichDocContent(argv[1]);
    if (!content.read) return 1;
    std::string text = content.text();
    if (!content.paragraphs.empty()) text += '\n';
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
