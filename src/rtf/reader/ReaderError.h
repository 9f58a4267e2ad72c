#pragma once

namespace rtfqdoc {

// Why RtfReader::Read answered false, as errorCode() gives it. The values are
// fixed numbers that owners compare; some failures share one, and each still
// has its own name here. A non-zero hook result stops Read with that result
// instead, so codes travel as int and these name the reader's own. Running
// out of memory is not a code: it throws std::bad_alloc.
enum class ReaderError : int {
    None = 0,
    UnopenedGroupClosed = 1,  // a "}" with no open group
    GroupsLeftOpen = 3,      // the input ended with groups still open
    MalformedHexEscape = 4,  // recorded without stopping Read
    MalformedPropertyRow = 5,
    BinWithoutParameter = 6,
    FontNameTooLong = 9,  // over 255 characters
    CaptureTooLarge = 9,  // would pass 2^31 - 1 bytes
    TextRefused = 10,       // Text answered false
    ParagraphRefused = 10,  // Paragraph answered false
    UnreadableControlWord = 10,
    BinDataMissing = 10,  // the input ends first, or the count is negative
    FontTableSyntax = 10,
    ColorTableSyntax = 10,
    EndInsideDestination = 12,  // font table, colour table, captured group, after \*
    EndInsideHexEscape = 12,    // recorded without stopping Read
};

constexpr int readerCode(ReaderError error) { return static_cast<int>(error); }

}  // namespace rtfqdoc
