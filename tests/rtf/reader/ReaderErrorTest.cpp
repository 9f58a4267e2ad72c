// Several of the reader's failures share one code; failureCause() tells
// them apart, so that a person is told the one that happened.
#include <gtest/gtest.h>

#include <string>

#include "support/RecordingReader.h"

namespace rtfqdoc {
namespace {

using test::RecordingReader;

// One read: the RTF, a function that sets the recording reader's hook results before Read, and the
// code and cause that must follow.
struct CauseCase {
    const char* name;
    std::string rtf;
    void (*configure)(RecordingReader&);
    int code;
    ReaderError cause;
};

// Leaves every hook at its default, for cases that succeed or fail on the RTF alone.
void none(RecordingReader&) {}

TEST(ReaderError, EachFailureNamesItsCauseBesideItsCode) {
    const std::string longName(256, 'n');
    // Code 10 is shared by refused text, a refused paragraph, a cut-off control word, missing bin
    // data and both table syntax errors. Code 12 is shared by four unfinished tables or groups.
    // Only failureCause tells these apart. A hook that answers a number makes errorCode that
    // number, while the cause stays None.
    const CauseCase cases[] = {
        {"control: a sound document", "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}x\\par}", none,
         0, ReaderError::None},
        {"extra close", "{x}}", none, 1, ReaderError::UnopenedGroupClosed},
        {"groups left open", "{x", none, 3, ReaderError::GroupsLeftOpen},
        {"bin without parameter", "\\bin x", none, 6, ReaderError::BinWithoutParameter},
        {"font name too long", "{\\fonttbl{\\f0 " + longName + ";}}", none, 9, ReaderError::FontNameTooLong},
        {"text refused", "ab\\par", [](RecordingReader& r) { r.textFailsFrom = 0; }, 10, ReaderError::TextRefused},
        {"paragraph refused", "a\\par b", [](RecordingReader& r) { r.paragraphResult = false; }, 10,
         ReaderError::ParagraphRefused},
        {"control word cut off", "x\\", none, 10, ReaderError::UnreadableControlWord},
        {"control word cut off in the font table", "{\\fonttbl{\\f0\\", none, 10,
         ReaderError::UnreadableControlWord},
        {"bin data missing", "\\bin5 abc", none, 10, ReaderError::BinDataMissing},
        {"negative bin count", "\\bin-1 x", none, 10, ReaderError::BinDataMissing},
        {"font table entry without a number", "{\\fonttbl{\\fnil Arial;}}", none, 10, ReaderError::FontTableSyntax},
        {"colour table entry without blue", "{\\colortbl;\\red255\\green0;}", none, 10,
         ReaderError::ColorTableSyntax},
        {"end inside the font table", "{\\fonttbl{\\f0 Arial;}", none, 12, ReaderError::EndInsideFontTable},
        {"end inside a group of a font entry", "{\\fonttbl{\\f0{\\*\\panose 02", none, 12,
         ReaderError::EndInsideFontTable},
        {"end inside the colour table", "{\\colortbl;\\red1", none, 12, ReaderError::EndInsideColorTable},
        {"end inside a captured group", "{\\stylesheet{\\s0 Normal;}", none, 12, ReaderError::EndInsideDestination},
        // A hook's own result is no cause of the reader's, even when it is a
        // number the reader uses too.
        {"a hook's result", "\\foo a", [](RecordingReader& r) { r.unknownWordResult = 10; }, 10, ReaderError::None},
        {"a hook's other result", "{a}", [](RecordingReader& r) { r.groupOpenedResult = 7; }, 7, ReaderError::None},
    };
    for (const CauseCase& c : cases) {
        // Each case builds a fresh stream, source and reader, so nothing carries over between
        // cases. configure runs after construction and before Read.
        MemoryInputStream input(c.rtf);
        PushbackReader source(input);
        RecordingReader reader(&source);
        c.configure(reader);
        EXPECT_EQ(reader.Read(), c.code == 0) << c.name;
        EXPECT_EQ(reader.errorCode(), c.code) << c.name;
        EXPECT_EQ(reader.failureCause(), c.cause) << c.name;
        // readerCode maps each cause back to its code. None maps to 0 even when errorCode holds a
        // hook's number.
        EXPECT_EQ(readerCode(c.cause), c.cause == ReaderError::None ? 0 : c.code) << c.name;
    }
}

}  // namespace
}  // namespace rtfqdoc
