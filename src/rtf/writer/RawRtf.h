#pragma once
#include <string>
#include <string_view>

namespace rtfqdoc {

// Appends name to out as RTF text that reads back as the same bytes and
// cannot end or open a group: a backslash and the braces get a backslash
// before them, control characters and bytes above 0x7F become \'xx, and so
// does every byte of alsoEscaped (a font name escapes ";", which would end
// its entry).
void appendEscapedName(std::string& out, std::string_view name, std::string_view alsoEscaped = {});

// Whether text is exactly one RTF group: it opens with "{" and the brace
// that closes that group is its last byte. Braces are counted as RTF counts
// them: "\{", "\}" and "\\" do not count, nor do the N bytes of data after a
// \binN word. Kept RTF text that is not one group (a damaged or hostile
// document's style sheet) would unbalance the document it is copied into.
bool isWholeGroup(std::string_view text);

}  // namespace rtfqdoc
