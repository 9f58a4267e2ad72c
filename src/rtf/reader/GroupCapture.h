#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "rtf/reader/RtfTokenizer.h"

namespace rtfqdoc {

// Reads the rest of a group whose "{" and first word have been taken, up to
// and including its closing "}", as raw bytes: style sheets, document
// information, pictures and bookmarks are kept as RTF text, nested groups in
// font-table entries are thrown away. Braces are counted as RTF counts them:
// an escaped "\{", "\}" or "\\" does not count, and the data of a \binN word
// is taken as N raw bytes whatever they hold. The text grows geometrically,
// so a picture of many megabytes costs about its size.
class RtfReader;

class GroupCapture {
public:
    // A failure's cause is noted in reader.
    GroupCapture(RtfTokenizer& tokenizer, RtfReader& reader) : tokenizer_(tokenizer), reader_(reader) {}

    // Replaces text by the group rebuilt from its start: "{" (unless name
    // starts with one), "\" (unless name starts with one), name, then the
    // raw bytes through the closing brace. The caller owns text, so that one
    // buffer can serve every group of a document (a flood of small pictures
    // then reserves no buffer per picture). 0 on success; CaptureTooLarge
    // when the text would pass 2^31 - 1 bytes, EndInsideDestination when the
    // input ends first. Running out of memory throws std::bad_alloc.
    int capture(const char* name, std::string& text);
    // Reads the rest of the group and keeps nothing: 0, or
    // EndInsideDestination when the input ends first.
    int discard();

private:
    template <typename Sink>
    int scan(Sink&& sink);
    // After a backslash inside the group: the control word, and for \binN
    // its N bytes of data.
    template <typename Sink>
    int copyControlWord(Sink& sink);

    RtfTokenizer& tokenizer_;
    RtfReader& reader_;
};

// The identifier of a picture group: the bytes from one byte after the first
// "blipuid" up to the next "}" (or the end), at most 255 of them; empty when
// there is no "blipuid".
std::string pictureIdentifier(std::string_view pictureText);

// The name of a captured bookmark group: its text without the leading and
// trailing bytes that are not ASCII letters or digits; empty when nothing is
// left.
std::string bookmarkName(std::string_view bookmarkText);

}  // namespace rtfqdoc
