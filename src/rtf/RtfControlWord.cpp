#include "rtf/RtfControlWord.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace rtfqdoc {

namespace {
void copyCut(char* to, const char* from, std::size_t size) {
    std::size_t n = std::strlen(from);
    if (n > size - 1) n = size - 1;
    std::memcpy(to, from, n);
    to[n] = '\0';
}
}  // namespace

RtfControlWord::RtfControlWord() { textForm_[0] = '\\'; }

const char* RtfControlWord::Text() {
    // Byte 0 already holds the backslash; a name that brings its own
    // backslash is composed over it.
    char* out = name[0] == '\\' ? textForm_ : textForm_ + 1;
    std::size_t n = std::strlen(name);
    std::memcpy(out, name, n);
    out += n;
    if (hasParameter) {
        std::size_t p = std::strlen(parameterText);
        std::memcpy(out, parameterText, p);
        out += p;
    }
    *out++ = ' ';
    *out = '\0';
    return textForm_;
}

void RtfControlWord::set(const char* newName, const char* newParameterText) {
    copyCut(name, newName, sizeof name);
    if (newParameterText) {
        copyCut(parameterText, newParameterText, sizeof parameterText);
        parameter = static_cast<std::int32_t>(std::strtol(parameterText, nullptr, 10));
        hasParameter = true;
    } else {
        parameterText[0] = '\0';
        hasParameter = false;
    }
}

void RtfControlWord::setNumber(const char* newName, std::int32_t n) {
    copyCut(name, newName, sizeof name);
    // Runs repeat their format words for every run of a document: to_chars
    // keeps this off the printf machinery. An int32 needs at most 11 bytes.
    char* end = std::to_chars(parameterText, parameterText + sizeof parameterText - 1, n).ptr;
    *end = '\0';
    parameter = n;
    hasParameter = true;
}

}  // namespace rtfqdoc
