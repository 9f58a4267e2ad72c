// What a failed run says: one line on standard error naming the file and
// the reason, then the failure line where scripts have always found it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PdbBytes.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using test::Bytes;
using test::bytesOf;
using test::docHeaderBytes;
using test::failureLine;
using test::pdbBytes;
using test::PdbLayout;
using test::runProgramWithStreams;
using test::TempFolder;
using test::writeFile;

// Writes text as bytes through bytesOf.
void writeText(const std::string& path, const std::string& text) { writeFile(path, bytesOf(text)); }

// A text database with the given record 0 and text records.
Bytes textDatabase(const Bytes& header, const std::vector<Bytes>& texts, std::uint32_t type = 0x54455874,
                   std::uint32_t creator = 0x52454164) {
    // Record 0 holds the given header bytes and each text follows as its own record; type and
    // creator keep their fixed defaults unless given, as for items.pdb.
    PdbLayout layout;
    layout.type = type;
    layout.creator = creator;
    layout.records.push_back({0, 0, header});
    for (const Bytes& text : texts) layout.records.push_back({0, 0, text});
    return pdbBytes(layout);
}

// Type and creator given to items.pdb; under them the decoder reads it as a rich document, as its
// expected message shows.
constexpr std::uint32_t kQdoc = 0x51444F43;
constexpr std::uint32_t kQlon = 0x516C6F6E;

struct Case {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the folder
    int status;
    std::string message;  // the whole of standard error before the failure line, "@" for the folder
};

// Replaces every @ with the folder path, one character at a time: "@/good.rtf" becomes the folder
// path followed by "/good.rtf".
std::string inFolder(const std::string& text, const TempFolder& folder) {
    std::string out;
    for (char c : text) out += c == '@' ? folder.path().string() : std::string(1, c);
    return out;
}

TEST(Diagnostics, EachFailureNamesItsFileAndReasonOnStandardError) {
    TempFolder folder;
    writeText(folder.file("good.rtf"), "{\\rtf1\\ansi Hello.\\par}");
    // Longer than a database header, whose fields it fills with text.
    writeText(folder.file("letter.odt"), "PK\x03\x04" + std::string(120, 'z'));
    // One group is still open when the input ends.
    writeText(folder.file("open.rtf"), "{\\rtf1 {\\b x}");
    // One closing brace too many.
    writeText(folder.file("closed.rtf"), "{\\rtf1 x}}");
    // The font table is never closed.
    writeText(folder.file("fonts.rtf"), "{\\rtf1{\\fonttbl{\\f0 Arial;}");
    // A colour entry with red and green but no blue.
    writeText(folder.file("colours.rtf"), "{\\rtf1{\\colortbl;\\red255\\green0;}x}");
    // \bin9 asks for nine bytes, but the input ends after fewer.
    writeText(folder.file("bin.rtf"), "{\\rtf1 x\\bin9 ab}");
    writeText(folder.file("short.pdb"), "too short for a header");
    // Compressed text: record 1 a literal, record 2 a back-reference with
    // nothing before it.
    writeFile(folder.file("good.pdb"), textDatabase(docHeaderBytes(2, 3, 1, {3}), {bytesOf("abc")}));
    writeFile(folder.file("broken.pdb"),
              textDatabase(docHeaderBytes(2, 6, 2, {3, 3}), {bytesOf("abc"), Bytes{0x80, 0x08}}));
    // MOBI books start record 0 the same way, with compression 17480.
    writeFile(folder.file("mobi.pdb"), textDatabase(docHeaderBytes(17480, 3, 1, {3}), {bytesOf("abc")}));
    // Compression value 5 and one record holding the single byte 7, under the type and creator
    // above.
    writeFile(folder.file("items.pdb"),
              textDatabase(docHeaderBytes(5, 1, 1, {1}), {Bytes{0x07}}, kQdoc, kQlon));
    // Record 0 counts three text records; the file holds one.
    writeFile(folder.file("uncertain.pdb"), textDatabase(docHeaderBytes(1, 9, 3, {3, 3, 3}), {bytesOf("abc")}));
    // A folder for the cases that name a folder as input or output.
    std::filesystem::create_directory(folder.file("folder"));

    // Successful runs expect an empty standard error, except the skipped non-RTF input, which
    // succeeds yet still explains itself.
    const Case cases[] = {
        {"control: convert", {"@/good.rtf", "@/good.pdb.out", "T"}, 0, ""},
        {"control: decode", {"-d", "@/good.pdb", "@/good.rtf.out"}, 0, ""},
        {"not RTF is skipped, and says so",
         {"@/letter.odt", "@/letter.pdb", "T"},
         0,
         "rtfqdoc: @/letter.odt: not RTF (no \\rtf in its first bytes); skipped\n"},
        {"missing input", {"@/missing.rtf", "@/x.pdb", "T"}, 2, "rtfqdoc: @/missing.rtf: No such file or directory\n"},
        {"input is a folder", {"-d", "@/folder", "@/x.rtf"}, 2, "rtfqdoc: @/folder: Is a directory\n"},
        {"output in a missing folder",
         {"@/good.rtf", "@/none/x.pdb", "T"},
         2,
         "rtfqdoc: @/none/x.pdb: No such file or directory\n"},
        {"output is a folder", {"-d", "@/good.pdb", "@/folder"}, 2, "rtfqdoc: @/folder: Is a directory\n"},
        {"output is the input",
         {"-d", "@/good.pdb", "@/good.pdb"},
         2,
         "rtfqdoc: @/good.pdb: is the input file; it is never replaced by its own conversion\n"},
        {"groups left open",
         {"@/open.rtf", "@/x.pdb", "T"},
         5,
         "rtfqdoc: @/open.rtf: RTF refused at byte 13: the file ends with groups still open (unbalanced braces)\n"},
        {"a brace too many",
         {"@/closed.rtf", "@/x.pdb", "T"},
         5,
         "rtfqdoc: @/closed.rtf: RTF refused at byte 10: a closing brace with no group open (unbalanced braces)\n"},
        {"font table never closed",
         {"@/fonts.rtf", "@/x.pdb", "T"},
         5,
         "rtfqdoc: @/fonts.rtf: RTF refused at byte 27: the file ends inside the font table\n"},
        // These two share the reader's code 10, and each says its own.
        {"colour table entry cut short",
         {"@/colours.rtf", "@/x.pdb", "T"},
         5,
         "rtfqdoc: @/colours.rtf: RTF refused at byte 32: a broken colour table (an entry without all of red, green "
         "and blue)\n"},
        {"bin data missing",
         {"@/bin.rtf", "@/x.pdb", "T"},
         5,
         "rtfqdoc: @/bin.rtf: RTF refused at byte 17: \\bin data missing (the file ends first, or the byte count is "
         "negative)\n"},
        {"empty title",
         {"@/good.rtf", "@/x.pdb", ""},
         4,
         "rtfqdoc: @/x.pdb: an empty title cannot name a Palm database\n"},
        {"not a Palm database",
         {"-d", "@/good.rtf", "@/x.rtf"},
         3,
         "rtfqdoc: @/good.rtf: not a Palm database (shorter than its 78-byte header)\n"},
        {"not a Palm database, long enough to hold a header",
         {"-d", "@/letter.odt", "@/x.rtf"},
         3,
         "rtfqdoc: @/letter.odt: not a Palm database\n"},
        {"another kind of book",
         {"-c", "@/mobi.pdb"},
         3,
         "rtfqdoc: @/mobi.pdb: unknown compression 8 (neither PalmDOC nor a rich document; an eReader or MOBI book "
         "is another format)\n"},
        {"a record that does not decompress",
         {"-d", "@/broken.pdb", "@/x.rtf"},
         6,
         "rtfqdoc: @/broken.pdb: record 2 does not decompress\n"},
        {"an invalid rich document",
         {"-d", "@/items.pdb", "@/x.rtf"},
         4,
         "rtfqdoc: @/items.pdb: invalid rich document: an undefined item or an item cut short\n"},
        {"-c cannot tell the text",
         {"-c", "@/uncertain.pdb"},
         3,
         "rtfqdoc: @/uncertain.pdb: record 0 does not say which records are text; the file is left as it was\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments;
        // Every @ in the arguments and in the message is replaced with the folder path before the
        // run.
        for (const std::string& argument : c.arguments) arguments.push_back(inFolder(argument, folder));
        const auto result = runProgramWithStreams(RTFQDOC_BINARY, arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.error, inFolder(c.message, folder));
        // The failure line goes to standard output only when the status is non-zero.
        EXPECT_EQ(result.output, c.status == 0 ? "" : failureLine(c.status));
    }
}

// When the converted output itself goes to standard output, the failure
// line would land inside the data: there it goes to standard error.
TEST(Diagnostics, FailureLineLeavesStandardOutputWhenTheOutputGoesThere) {
    TempFolder folder;
    const std::string broken = folder.file("broken.pdb");
    // Compression value 2 and two records of 3 bytes, the second holding the back-reference that
    // cannot decompress.
    writeFile(broken, textDatabase(docHeaderBytes(2, 6, 2, {3, 3}), {bytesOf("abc"), Bytes{0x80, 0x08}}));
    const std::string good = folder.file("good.pdb");
    writeFile(good, textDatabase(docHeaderBytes(2, 3, 1, {3}), {bytesOf("abc")}));
    // The message names the path exactly as it was given on the command line.
    const std::string message = "rtfqdoc: " + broken + ": record 2 does not decompress\n";
    struct OutputCase {
        const char* name;
        std::string command;
    };
    // Three ways to send the output to standard output: -, /dev/stdout, and descriptor 3, which
    // exec 3>&1 makes a copy of standard output, opened as /dev/fd/3.
    const OutputCase cases[] = {
        {"-", "exec \"$0\" -d \"$1\" -"},
        {"/dev/stdout", "exec \"$0\" -d \"$1\" /dev/stdout"},
        {"a descriptor that is standard output", "exec 3>&1; exec \"$0\" -d \"$1\" /dev/fd/3"},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // sh -c runs the command with the binary as $0 and the database as $1.
        const auto result = runProgramWithStreams("/bin/sh", {"-c", c.command, RTFQDOC_BINARY, broken});
        EXPECT_EQ(result.status, 6);
        EXPECT_EQ(result.output, "");
        // Standard output stays empty, and the failure line follows the message on standard error.
        EXPECT_EQ(result.error, message + failureLine(6));
        // The control: the good database decodes to standard output.
        const auto control = runProgramWithStreams("/bin/sh", {"-c", c.command, RTFQDOC_BINARY, good});
        EXPECT_EQ(control.status, 0);
        // The decoded RTF on standard output contains the text abc, and standard error stays
        // empty.
        EXPECT_NE(control.output.find("abc"), std::string::npos);
        EXPECT_EQ(control.error, "");
    }
}

}  // namespace
}  // namespace rtfqdoc
