#pragma once

namespace rtfqdoc {

// Why RtfReader::Read answered false: each of the reader's own causes. The
// number errorCode() holds for a cause is readerCode(cause), a fixed number
// that owners compare; several causes share one, and failureCause() tells
// them apart. A non-zero hook result stops Read with that result instead,
// so codes travel as int. Running out of memory is not a cause: it throws
// std::bad_alloc.
enum class ReaderError {
    None,
    UnopenedGroupClosed,    // 1: a "}" with no open group
    GroupsLeftOpen,         // 3: the input ended with groups still open
    MalformedHexEscape,     // 4: recorded without stopping Read
    MalformedPropertyRow,   // 5
    BinWithoutParameter,    // 6
    FontNameTooLong,        // 9: over 255 characters
    CaptureTooLarge,        // 9: would pass 2^31 - 1 bytes
    TextRefused,            // 10: Text answered false
    ParagraphRefused,       // 10: Paragraph answered false
    UnreadableControlWord,  // 10
    BinDataMissing,         // 10: the input ends first, or the count is negative
    FontTableSyntax,        // 10
    ColorTableSyntax,       // 10
    EndInsideFontTable,     // 12
    EndInsideColorTable,    // 12
    EndInsideDestination,   // 12: a captured or skipped group, right after \*
    EndInsideHexEscape,     // 12: recorded without stopping Read
};

constexpr int readerCode(ReaderError error) {
    switch (error) {
    case ReaderError::None: return 0;
    case ReaderError::UnopenedGroupClosed: return 1;
    case ReaderError::GroupsLeftOpen: return 3;
    case ReaderError::MalformedHexEscape: return 4;
    case ReaderError::MalformedPropertyRow: return 5;
    case ReaderError::BinWithoutParameter: return 6;
    case ReaderError::FontNameTooLong:
    case ReaderError::CaptureTooLarge: return 9;
    case ReaderError::TextRefused:
    case ReaderError::ParagraphRefused:
    case ReaderError::UnreadableControlWord:
    case ReaderError::BinDataMissing:
    case ReaderError::FontTableSyntax:
    case ReaderError::ColorTableSyntax: return 10;
    case ReaderError::EndInsideFontTable:
    case ReaderError::EndInsideColorTable:
    case ReaderError::EndInsideDestination:
    case ReaderError::EndInsideHexEscape: return 12;
    }
    return 0;
}

}  // namespace rtfqdoc
