#include "rtf/reader/FontTableParser.h"

#include <cstring>

#include "rtf/reader/GroupCapture.h"
#include "rtf/reader/RtfReader.h"
#include "rtf/reader/ReaderError.h"

namespace rtfqdoc {

int FontTableParser::read() {
    reader_.FontTableBegin();
    int depth = 1;
    while (depth > 0) {
        switch (tokenizer_.nextSignificant()) {
        case -1: return readerCode(ReaderError::EndInsideDestination);
        case '\\':
            if (const int code = readEntry()) return code;
            break;
        case '{': ++depth; break;
        case '}': --depth; break;
        default: return readerCode(ReaderError::FontTableSyntax);
        }
    }
    reader_.FontTableEnd();
    return 0;
}

int FontTableParser::readEntry() {
    bool numbered = false;
    std::int32_t number = 0;
    GroupCapture nested(tokenizer_);
    for (int c = '\\';; c = tokenizer_.nextSignificant()) {
        if (c < 0) return readerCode(ReaderError::EndInsideDestination);
        if (c == '\\') {
            if (!tokenizer_.readControlWord(word_)) return readerCode(ReaderError::UnreadableControlWord);
            if (!numbered && word_.hasParameter && std::strcmp(word_.name, "f") == 0) {
                numbered = true;
                number = word_.parameter;
            }
        } else if (c == '{') {
            if (const int code = nested.discard()) return code;
        } else {
            tokenizer_.pushBack(c);
            break;
        }
    }
    if (!numbered) return readerCode(ReaderError::FontTableSyntax);

    int length = 0;
    for (;;) {
        const int c = tokenizer_.next();
        if (c < 0) return readerCode(ReaderError::EndInsideDestination);
        if (c == ';') break;
        if (c == '{') {
            if (const int code = nested.discard()) return code;
            continue;
        }
        if (length == kMaxNameLength) return readerCode(ReaderError::FontNameTooLong);
        name_[length++] = static_cast<char>(c);
    }
    name_[length] = '\0';
    reader_.FontTableEntry(number, name_);
    return 0;
}

}  // namespace rtfqdoc
