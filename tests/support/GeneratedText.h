#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Deterministic sample inputs for codec tests and benchmarks: the same seed
// gives the same bytes on every platform (no <random> distributions, whose
// output differs between standard libraries).
namespace rtfqdoc::test {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound).
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(next()); }
    bool chance(unsigned percent) { return below(100) < percent; }

private:
    std::uint64_t state_;
};

namespace detail {

// Common English words, most frequent first; picking index i with weight
// about 1/(i+1) gives the skewed word frequencies of real prose.
inline constexpr std::array<std::string_view, 121> kWords = {
    "the", "of", "and", "to", "a", "in", "is", "that", "it", "was", "for", "on", "are", "as", "with",
    "his", "they", "at", "be", "this", "from", "have", "or", "by", "one", "had", "not", "but", "what",
    "all", "were", "when", "we", "there", "can", "an", "your", "which", "their", "said", "if", "do",
    "will", "each", "about", "how", "up", "out", "them", "then", "she", "many", "some", "so", "these",
    "would", "other", "into", "has", "more", "her", "two", "like", "him", "see", "time", "could", "no",
    "make", "than", "first", "been", "its", "who", "now", "people", "my", "made", "over", "did",
    "down", "only", "way", "find", "use", "may", "water", "long", "little", "very", "after", "words",
    "called", "just", "where", "most", "know", "government", "between", "something", "through",
    "because", "another", "question", "children", "different", "important", "understand", "morning",
    "remember", "together", "mountain", "beautiful", "whatever", "sometimes", "anything", "thousand",
    "language", "without", "against", "yesterday"};

inline std::string_view zipfWord(Random& random) {
    // Inverse of the cumulative 1/(i+1) weights, approximated by squaring a
    // uniform draw: small indices come out far more often.
    const double u = static_cast<double>(random.next() >> 11) / 9007199254740992.0;
    return kWords[static_cast<std::size_t>(u * u * u * kWords.size())];
}

}  // namespace detail

// Sentences of English words with capitals, commas, full stops and
// paragraph breaks.
inline std::string englishProse(std::size_t size, std::uint64_t seed) {
    Random random(seed);
    std::string text;
    text.reserve(size + 32);
    bool sentenceStart = true;
    while (text.size() < size) {
        std::string word(detail::zipfWord(random));
        if (sentenceStart) word[0] = static_cast<char>(word[0] - 'a' + 'A');
        text += word;
        sentenceStart = false;
        const std::size_t roll = random.below(100);
        if (roll < 8) {
            text += ". ";
            sentenceStart = true;
        } else if (roll < 9) {
            text += ".\r\n";
            sentenceStart = true;
        } else if (roll < 14) {
            text += ", ";
        } else {
            text += ' ';
        }
    }
    text.resize(size);
    return text;
}

// Indented lines of C-like code: keywords, identifiers, numbers, operators.
inline std::string sourceCode(std::size_t size, std::uint64_t seed) {
    static constexpr std::array<std::string_view, 16> keywords = {
        "if (", "return ", "for (int i = 0; i < ", "while (", "const auto ", "std::size_t ",
        "else {", "}", "break;", "static ", "unsigned ", "bool ", "nullptr", "true", "false", "++"};
    static constexpr std::array<std::string_view, 12> names = {
        "count", "buffer", "length", "output", "input", "position", "record", "value", "limit",
        "window", "result", "offset"};
    Random random(seed);
    std::string text;
    text.reserve(size + 64);
    std::size_t depth = 0;
    while (text.size() < size) {
        text.append(4 * depth, ' ');
        const std::size_t tokens = 2 + random.below(6);
        for (std::size_t t = 0; t < tokens; ++t) {
            switch (random.below(4)) {
            case 0: text += keywords[random.below(keywords.size())]; break;
            case 1: text += names[random.below(names.size())]; break;
            case 2: text += std::to_string(random.below(4096)); break;
            default: text += " = "; break;
            }
        }
        if (depth < 6 && random.chance(20)) {
            text += " {\n";
            ++depth;
        } else {
            text += ";\n";
            if (depth > 0 && random.chance(25)) {
                --depth;
                text.append(4 * depth, ' ');
                text += "}\n";
            }
        }
    }
    text.resize(size);
    return text;
}

// Printable ASCII, space and line feed, uniformly.
inline std::string randomPrintable(std::size_t size, std::uint64_t seed) {
    Random random(seed);
    std::string text(size, ' ');
    for (auto& c : text) c = static_cast<char>(random.chance(2) ? '\n' : 0x20 + random.below(95));
    return text;
}

// Every byte value, uniformly.
inline std::string randomBinary(std::size_t size, std::uint64_t seed) {
    Random random(seed);
    std::string text(size, '\0');
    for (auto& c : text) c = static_cast<char>(random.byte());
    return text;
}

// Long runs of one byte and phrases repeated many times over.
inline std::string repetitive(std::size_t size, std::uint64_t seed) {
    static constexpr std::array<std::string_view, 6> phrases = {
        "All work and no play. ", "-----", "0123456789", "\t\t\t", "la la la ", "=+=+"};
    Random random(seed);
    std::string text;
    text.reserve(size + 4096);
    while (text.size() < size) {
        if (random.chance(50)) {
            static constexpr char runBytes[] = {' ', '\0', 'x', '-'};
            text.append(1 + random.below(200), runBytes[random.below(sizeof runBytes)]);
        } else {
            const auto phrase = phrases[random.below(phrases.size())];
            for (std::size_t k = 1 + random.below(20); k > 0; --k) text += phrase;
        }
    }
    text.resize(size);
    return text;
}

}  // namespace rtfqdoc::test
