#include "rtf/RtfControlWord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rtfqdoc {

namespace {
// Backslash, 29 name characters, 19 parameter characters, space, zero: 51
// bytes fit in 52.
char textForm[52];

void copyCut(char* to, const char* from, std::size_t size) {
    std::size_t n = std::strlen(from);
    if (n > size - 1) n = size - 1;
    std::memcpy(to, from, n);
    to[n] = '\0';
}
}  // namespace

RtfControlWord::RtfControlWord() { textForm[0] = '\\'; }

const char* RtfControlWord::Text() {
    char* out = textForm;
    if (name[0] != '\\') *out++ = '\\';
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
    return textForm;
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
    std::snprintf(parameterText, sizeof parameterText, "%d", static_cast<int>(n));
    parameter = n;
    hasParameter = true;
}

}  // namespace rtfqdoc
