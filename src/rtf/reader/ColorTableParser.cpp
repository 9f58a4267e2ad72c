/*
 * Reads the table one significant byte at a time, collecting each entry's components in an Entry
 * that is reset at every semicolon. Control words go through scanControlWord with a byte source
 * that keeps only the first five letters. Each entry goes to the palette by position, and it also
 * goes to the reader unless it is hidden.
 */
#include "rtf/reader/ColorTableParser.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "rtf/reader/RtfReader.h"
#include "rtf/reader/ReaderError.h"

namespace rtfqdoc {

namespace {

constexpr std::string_view kComponents[] = {"red", "green", "blue"};
constexpr std::size_t kLongestComponent = 5;

struct Entry {
    bool empty = true;
    bool present[3] = {};
    std::int32_t value[3] = {};

    bool complete() const { return present[0] && present[1] && present[2]; }
};

}  // namespace

int ColorTableParser::read() {
    reader_.ColorTableBegin();
    palette_.clear();
    int c = tokenizer_.nextSignificant();
    tokenizer_.pushBack(c);
    // Peeks without consuming: when the first significant byte is not ';', the first complete
    // entry fills palette slot 0 unannounced.
    bool hideFirst = c != ';';
    Entry entry;
    for (;;) {
        c = tokenizer_.nextSignificant();
        if (c < 0) return reader_.fail(ReaderError::EndInsideColorTable);
        if (c == '}') {
            reader_.ColorTableEnd();
            return 0;
        }
        if (c == ';') {
            if (entry.empty) {
                palette_.addAutomatic();
            } else {
                if (!entry.complete()) return reader_.fail(ReaderError::ColorTableSyntax);
                palette_.addColor(entry.value[0], entry.value[1], entry.value[2]);
                if (hideFirst)
                    hideFirst = false;
                else
                    reader_.ColorTableEntry(entry.value[0], entry.value[1], entry.value[2]);
            }
            entry = Entry{};
            continue;
        }
        // Any other byte, text or word, marks the entry as begun, so its ';' then needs all three
        // components.
        entry.empty = false;
        if (c != '\\') continue;

        // A control word, spelled over significant bytes only.
        struct SignificantBytes : KeepNoWordBytes {
            RtfTokenizer& tokenizer;
            char name[kLongestComponent + 1] = {};

            int next() { return tokenizer.nextSignificant(); }
            void letter(int c, std::size_t index) {
                if (index < kLongestComponent) name[index] = static_cast<char>(c);
            }
        } bytes{{}, tokenizer_};
        WordShape shape;
        if (!scanControlWord(bytes, shape)) return reader_.fail(ReaderError::EndInsideColorTable);
        if (shape.symbol()) {
            // An entry ends at ";" and the table at "}" even right after a
            // backslash.
            if (shape.first == ';' || shape.first == '}') tokenizer_.pushBack(shape.first);
            continue;
        }
        tokenizer_.pushBack(shape.end);
        // Longer names are skipped because their first five letters could match: \greenish10 would
        // read as green.
        if (!shape.hasParameter() || shape.nameLength > kLongestComponent) continue;
        const std::string_view name(bytes.name);
        for (std::size_t i = 0; i < 3; ++i) {
            if (kComponents[i] != name) continue;
            entry.present[i] = true;
            // A repeated component keeps its last value: \red10\red20 gives 20.
            entry.value[i] = shape.magnitude.clampedValue(shape.negative);
        }
    }
}

}  // namespace rtfqdoc
