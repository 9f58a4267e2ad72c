/*
 * Drives the library's public interface end to end. It converts a small RTF string into a Palm
 * database titled "Hello", decodes that database back, and prints the database's facts as plain
 * text. It exits 1 if any step fails.
 */
#include <rtfqdoc/rtfqdoc.h>

#include <cstdio>
#include <string>

int main() {
    const std::string rtf = "{\\rtf1\\ansi Hello, \\b world\\b0 .\\par}";
    rtfqdoc::ConvertOptions options;
    options.title = "Hello";
    std::vector<std::uint8_t> pdb;
    rtfqdoc::Result result = rtfqdoc::convert({reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size()}, pdb, options);
    if (!result) return std::printf("%s\n", result.message.c_str()), 1;
    std::vector<std::uint8_t> back;
    result = rtfqdoc::decode(pdb, back);
    std::printf("%zu bytes, %s\n", pdb.size(), result ? "decoded" : result.message.c_str());
    std::string facts;
    const rtfqdoc::Result looked = rtfqdoc::info(pdb, facts, {.json = false, .file = "hello.pdb"});
    std::fputs(facts.c_str(), stdout);
    return result && looked ? 0 : 1;
}
