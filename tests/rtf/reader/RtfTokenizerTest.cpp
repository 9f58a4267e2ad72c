/*
 * Tests the tokenizer that reads RTF control words, hex escapes, skipped bytes and plain runs from
 * a PushbackReader over a MemoryInputStream. Every test stacks the same three objects: the memory
 * stream, which can be cut into chunks of a given size, the reader that pulls from it, and the
 * tokenizer on top. Each test calls one reading method and then next(), whose result shows what
 * that method left unread, with -1 once the input has ended.
 */
#include "rtf/reader/RtfTokenizer.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>

#include "io/MemoryStreams.h"

namespace rtfqdoc {
namespace {

// One control word, as read after its backslash, with what the tokenizer must report: the name,
// whether a parameter was seen, the parameter's kept text and value, and the byte next() gives
// afterward, where -1 means end of input.
struct WordCase {
    const char* name;
    std::string input;  // what follows the backslash
    const char* wordName;
    bool hasParameter;
    const char* parameterText;
    std::int32_t parameter;
    int nextByte;  // what the reader takes after the word
};

TEST(RtfTokenizer, ReadsControlWordsAndTheirDelimiters) {
    // Ten thousand letters in one name: only the first 29 are kept, yet the digits after them
    // still become the parameter.
    const std::string longName(10000, 'x');
    // Parameters outside the 32-bit range saturate, and their text becomes the clamped value's
    // digits: 2147483648 gives 2147483647 and -2147483649 gives -2147483648. Up to 19 digits keep
    // their own text, leading zeros included; the 24-digit run keeps only "30".
    const WordCase cases[] = {
        {"letters then a space", "par x", "par", false, "", 0, 'x'},
        {"a backslash is given back", "par\\pard", "par", false, "", 0, '\\'},
        {"parameter", "fs20 text", "fs", true, "20", 20, 't'},
        {"negative parameter", "li-360x", "li", true, "-360", -360, 'x'},
        {"a minus without digits is dropped", "b-x", "b", false, "", 0, 'x'},
        {"control symbol takes no delimiter", "{ x", "{", false, "", 0, ' '},
        {"a line break is a control symbol", "\nx", "\n", false, "", 0, 'x'},
        {"NUL is a control symbol", std::string("\0x", 2), "", false, "", 0, 'x'},
        {"case matters", "B1", "B", true, "1", 1, -1},
        {"word at the end of input", "par", "par", false, "", 0, -1},
        {"word with a long text after it", "ulnone followed by more than sixteen bytes", "ulnone", false, "", 0, 'f'},
        {"name of 8 letters", "ldblquot text after the name", "ldblquot", false, "", 0, 't'},
        {"name of 16 letters", "abcdefghijklmnop text after the name", "abcdefghijklmnop", false, "", 0, 't'},
        {"name of 20 letters", "abcdefghijklmnopqrst2 text after the name", "abcdefghijklmnopqrst", true, "2", 2, 't'},
        {"name cut to 29 letters", longName + "7 z", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxx", true, "7", 7, 'z'},
        {"leading zeros keep their text", "fs0000000000000000024 ", "fs", true, "0000000000000000024", 24, -1},
        {"digits past 19 give the value's text", "fs000000000000000000000030 ", "fs", true, "30", 30, -1},
        {"largest parameter", "li2147483647 ", "li", true, "2147483647", 2147483647, -1},
        {"smallest parameter", "li-2147483648 ", "li", true, "-2147483648", INT32_MIN, -1},
        {"clamped above", "li2147483648 ", "li", true, "2147483647", 2147483647, -1},
        {"clamped below", "li-99999999999999999999999 ", "li", true, "-2147483648", INT32_MIN, -1},
        {"clamped just below", "li-2147483649 ", "li", true, "-2147483648", INT32_MIN, -1},
        {"clamped just above with short text", "li2147483649x", "li", true, "2147483647", 2147483647, 'x'},
    };
    // Whole (the word inside one chunk), and cut into chunks of 1 and 3
    // bytes (the word across chunk ends, byte by byte).
    for (const std::size_t chunk : {0, 1, 3}) {
        for (const WordCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            MemoryInputStream input(c.input, chunk);
            PushbackReader source(input);
            RtfTokenizer tokenizer(source);
            RtfControlWord word;
            ASSERT_TRUE(tokenizer.readControlWord(word));
            EXPECT_STREQ(word.name, c.wordName);
            // nameLength() and nameKey() must describe the same name that word.name holds, also
            // when that name was cut from a longer one.
            EXPECT_EQ(tokenizer.nameLength(), std::strlen(c.wordName));
            EXPECT_TRUE(tokenizer.nameKey() == NameKey::of(c.wordName));
            EXPECT_EQ(word.hasParameter, c.hasParameter);
            EXPECT_STREQ(word.parameterText, c.parameterText);
            if (c.hasParameter) {
                EXPECT_EQ(word.parameter, c.parameter);
            }
            // A space delimiter is consumed ("par x" leaves 'x'). Any other delimiter is given
            // back ("par\\pard" leaves the backslash, "b-x" leaves 'x' after dropping the minus).
            // A word that ends the input leaves -1.
            EXPECT_EQ(tokenizer.next(), c.nextByte);
        }
    }
}

TEST(RtfTokenizer, ControlWordCannotBeReadWhenInputEndsAfterBackslashOrMinus) {
    // The backslash is already taken, so "" ends the input right after it, and "b-" ends after a
    // minus that has no digits, unlike "b-x", which does read \b.
    for (const std::string input : {"", "b-"}) {
        MemoryInputStream stream(input);
        PushbackReader source(stream);
        RtfTokenizer tokenizer(source);
        RtfControlWord word;
        EXPECT_FALSE(tokenizer.readControlWord(word)) << input;
    }
}

TEST(RtfTokenizer, MillionLetterWordIsReadInOnePass) {
    // One million letters arrive in 4096-byte chunks. The name is still cut to 29 letters, 12 is
    // the parameter, and the space after it is consumed, so the input is then at its end.
    std::string input(1'000'000, 'a');
    input += "12 ";
    MemoryInputStream stream(input, 4096);
    PushbackReader source(stream);
    RtfTokenizer tokenizer(source);
    RtfControlWord word;
    ASSERT_TRUE(tokenizer.readControlWord(word));
    EXPECT_EQ(std::string(word.name).size(), 29u);
    EXPECT_EQ(word.parameter, 12);
    EXPECT_EQ(tokenizer.next(), -1);
}

// readHexEscape reads the two bytes after \' and returns 0 with their value in code, taking upper
// and lower case digits alike. Two bytes that are not both hex digits give 4, and fewer than two
// bytes give 12; in both cases code is still -1 afterward.
TEST(RtfTokenizer, HexEscapeGivesCodeOrFour) {
    struct Case {
        const char* input;
        int result;
        int code;
    } cases[] = {{"e9", 0, 0xE9}, {"E9", 0, 0xE9}, {"0a", 0, 0x0A}, {"zz", 4, -1},
                 {"9g", 4, -1},   {"e", 12, -1},   {"", 12, -1}};
    for (const Case& c : cases) {
        const std::string text = c.input;
        MemoryInputStream stream(text);
        PushbackReader source(stream);
        RtfTokenizer tokenizer(source);
        int code = -1;
        EXPECT_EQ(tokenizer.readHexEscape(code), c.result) << c.input;
        EXPECT_EQ(code, c.code) << c.input;
    }
}

TEST(RtfTokenizer, SkipBytesCrossesChunksAndStopsAtEnd) {
    const std::string input = "0123456789abcdef";
    MemoryInputStream stream(input, 5);
    PushbackReader source(stream);
    RtfTokenizer tokenizer(source);
    // Chunks of five bytes: "01234", "56789" and so on. After '0', skipping 12 bytes passes '1' to
    // 'c' across two chunk ends, so 'd' comes next. A skip longer than what is left returns false
    // and leaves the input at its end.
    ASSERT_EQ(tokenizer.next(), '0');
    EXPECT_TRUE(tokenizer.skipBytes(12));
    EXPECT_EQ(tokenizer.next(), 'd');
    EXPECT_FALSE(tokenizer.skipBytes(200'000'000));
    EXPECT_EQ(tokenizer.next(), -1);
}

TEST(RtfTokenizer, RunStopsAtStopBytesAndChunkEnds) {
    constexpr ByteSet stops = makeByteSet("\\{");
    // Chunks of five give "abc{d" and "e\\f". takeRun returns the bytes already in the current
    // chunk up to the first stop byte and loads no further chunk. So it is empty before any
    // next(), it ends with the chunk after "d" although 'e' is no stop, and it is empty at a stop
    // byte, which next() then returns.
    const std::string input = "abc{de\\f";
    MemoryInputStream stream(input, 5);
    PushbackReader source(stream);
    RtfTokenizer tokenizer(source);
    EXPECT_TRUE(tokenizer.takeRun(stops).empty());  // no chunk yet
    ASSERT_EQ(tokenizer.next(), 'a');
    const auto run = tokenizer.takeRun(stops);
    EXPECT_EQ(std::string(run.begin(), run.end()), "bc");
    EXPECT_EQ(tokenizer.next(), '{');
    const auto tail = tokenizer.takeRun(stops);
    EXPECT_EQ(std::string(tail.begin(), tail.end()), "d");  // the chunk ends here
    EXPECT_EQ(tokenizer.next(), 'e');
    EXPECT_TRUE(tokenizer.takeRun(stops).empty());
    EXPECT_EQ(tokenizer.next(), '\\');
}

// Runs are scanned sixteen bytes at a time: a stop at every position of a
// long chunk, each member of the set (NUL and a high byte among them), and
// no stop at all, where the run ends with the chunk.
TEST(RtfTokenizer, RunFindsTheFirstStopAtAnyPositionOfALongChunk) {
    static constexpr char kMembers[] = {'\\', '{', '}', '\0', '\n', '\r', '\xFF'};
    constexpr ByteSet stops = makeByteSet(std::string_view(kMembers, sizeof kMembers));
    for (const char stop : kMembers) {
        for (std::size_t at = 0; at <= 70; ++at) {
            std::string input(70, 'x');
            // Fill bytes run from 0x20 to 0x7A. Any set member the pattern produces is replaced by
            // 'y', so the placed stop is the only one.
            for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(0x20 + (i * 7) % 0x5B);
            for (char& c : input)
                if (stops[static_cast<std::uint8_t>(c)]) c = 'y';
            input[0] = 'a';  // taken with next(), so runs start inside the chunk
            // A value of 0 or 70 places no stop, since index 0 is taken by next() and 70 is past
            // the end.
            if (at > 0 && at < input.size()) input[at] = stop;
            MemoryInputStream stream(input);
            PushbackReader source(stream);
            RtfTokenizer tokenizer(source);
            ASSERT_EQ(tokenizer.next(), 'a');
            const auto run = tokenizer.takeRun(stops);
            // The run starts at index 1, so a stop at index at gives at - 1 bytes (4 for at = 5).
            // Without a stop the run is the other 69 bytes.
            const std::size_t expected = at > 0 && at < input.size() ? at - 1 : input.size() - 1;
            EXPECT_EQ(run.size(), expected) << "stop " << int(static_cast<unsigned char>(stop)) << " at " << at;
        }
    }
}

}  // namespace
}  // namespace rtfqdoc
