/*
 * Turns a DatabaseFacts into either aligned text lines for people or a one-line JSON object. Both
 * are gated by facts.reached, so only the stages the look finished are printed. Stored text goes
 * through utf8(), which maps code page 1252 bytes to UTF-8 and escapes control characters in the
 * form each output needs. File names and system messages go through jsonString(), which keeps
 * valid UTF-8 as it is. Lines and Members gather the output piece by piece; each stage adds its
 * entries in a fixed order, with a failure put last in the text form and first in the JSON form.
 */
#include <cstdio>

#include "info/DatabaseFacts.h"
#include "pdb/PalmHeader.h"

namespace rtfqdoc {

namespace {

using Stage = DatabaseFacts::Stage;

// Database text is code page 1252; a terminal and JSON want UTF-8. Control
// characters are shown as \xNN in text for people (a name must not move
// the cursor) and escaped as \u00NN in JSON.
std::string utf8(const std::string& bytes, bool json) {
    std::string out;
    // Large enough for the longest escape written, a backslash, u and four hex digits, plus the
    // terminator.
    char escape[8];
    for (char byte : bytes) {
        const char32_t character = windows1252Character(static_cast<std::uint8_t>(byte));
        // Only JSON needs the quote and the backslash escaped; text for people keeps them as they
        // are.
        if (json && (character == '"' || character == '\\')) {
            out += '\\';
            out += static_cast<char>(character);
        } else if (character < 0x20 || (character >= 0x7F && character < 0xA0)) {
            std::snprintf(escape, sizeof escape, json ? "\\u%04x" : "\\x%02x", static_cast<unsigned>(character));
            out += escape;
        } else {
            appendUtf8(out, character);
        }
    }
    return out;
}

// A file name or the system's own words as a JSON string. To the system a
// file name is bytes, and JSON holds only Unicode text: a name that is not
// UTF-8 is read as code page 1252, the rule a title given in other bytes
// follows too, so that each of its bytes still shows as a character and
// the object stays JSON a strict parser reads.
std::string jsonString(const std::string& text) {
    // Bytes that are not UTF-8 go through utf8() as code page 1252, so each one still becomes one
    // character.
    if (!isUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size())) return "\"" + utf8(text, true) + "\"";
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // Only bytes below 0x20 are escaped here; 0x7F and multibyte sequences pass through
        // unchanged, which JSON allows.
        if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string fourChars(std::uint32_t code) {
    std::string bytes;
    // Most significant byte first: 0x41424344 gives "ABCD". The bytes stay raw, so callers pass
    // the result through utf8().
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((code >> shift) & 0xFF);
    return bytes;
}

// A Palm date (seconds since 1904) as an ISO 8601 time in UTC, worked out
// by hand so that it means the same on every platform, whatever its time_t.
std::string isoDate(std::uint32_t palmSeconds) {
    // Subtracting kPalmEpochOffset counts from 1970 instead; a Palm date before 1970 gives
    // negative seconds.
    const std::int64_t seconds = std::int64_t{palmSeconds} - kPalmEpochOffset;
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division truncates toward zero, so a negative remainder is moved into the previous day:
    // seconds -1 gives days -1 and rest 86399, which is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days since 1970 to a civil date (proleptic Gregorian calendar).
    const std::int64_t shifted = days + 719468;
    // Floor division, so for a negative shifted the era counts down rather than toward zero.
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    // monthIndex 0 is March; indices 10 and 11 are January and February, which fall in the next
    // civil year, hence the + 1 below.
    const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return text;
}

const char* kindOf(const DatabaseFacts& facts) {
    return facts.richDocument ? "rich document" : "PalmDOC text database";
}

const char* compressionOf(unsigned value) {
    // Only bit 2 decides: 2 and 6 read as PalmDOC, 1 and 5 as none.
    return (value & 2u) != 0 ? "PalmDOC" : "none";
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += ", ";
        out += utf8(name, false);
    }
    return out;
}

std::string jsonList(const std::vector<std::string>& names) {
    std::string out = "[";
    for (const std::string& name : names) {
        // Anything after the opening bracket means an earlier entry, so commas go only between
        // entries.
        if (out.size() > 1) out += ",";
        out += "\"" + utf8(name, true) + "\"";
    }
    return out + "]";
}

// Builds the lines of the text form: "  label  value", labels aligned.
class Lines {
public:
    void add(const char* label, const std::string& value) {
        char head[32];
        // Pads each label to 13 columns so that the values line up; every label used here fits in
        // that width.
        std::snprintf(head, sizeof head, "  %-13s", label);
        text += head + value + "\n";
    }
    std::string text;
};

// Builds a JSON object's members in order.
class Members {
public:
    void add(const char* key, const std::string& json) {
        // The same test as in jsonList: a comma goes before every member but the first.
        text += text.size() > 1 ? ",\"" : "\"";
        text += key;
        text += "\":" + json;
    }
    void addText(const char* key, const std::string& bytes) { add(key, "\"" + utf8(bytes, true) + "\""); }
    void addNumber(const char* key, std::uint64_t number) { add(key, std::to_string(number)); }
    void addBool(const char* key, bool value) { add(key, value ? "true" : "false"); }
    std::string text = "{";
};

}  // namespace

std::string factsAsText(const std::string& file, const DatabaseFacts& facts) {
    Lines lines;
    // The file name heads the text as given, without passing through utf8().
    lines.text = file + "\n";
    if (facts.reached >= Stage::Header) {
        lines.add("name", utf8(facts.name, false));
        lines.add("type", utf8(fourChars(facts.type), false) + ", creator " + utf8(fourChars(facts.creator), false));
        lines.add("created", isoDate(facts.created));
        lines.add("modified", isoDate(facts.modified));
        lines.add("version", std::to_string(facts.version));
        lines.add("records", std::to_string(facts.records));
    }
    if (facts.reached >= Stage::TextHeader) {
        lines.add("kind", kindOf(facts));
        lines.add("compression",
                  std::string(compressionOf(facts.compression)) + " (record 0 says " + std::to_string(facts.compression) + ")");
        lines.add("text records", std::to_string(facts.textRecords));
        lines.add("text length", std::to_string(facts.textLength) + " bytes");
    }
    if (facts.reached >= Stage::Text) {
        lines.add("characters", std::to_string(facts.characters));
        if (facts.richDocument) {
            lines.add("paragraphs", std::to_string(facts.paragraphs));
            lines.add("runs", std::to_string(facts.runs));
            // The count comes first, and the names follow a colon only when there are any.
            lines.add("fonts", std::to_string(facts.fonts.size()) + (facts.fonts.empty() ? "" : ": " + joined(facts.fonts)));
            lines.add("colours", std::to_string(facts.colours));
            lines.add("pictures", std::to_string(facts.pictures));
            lines.add("style sheet", facts.styleSheet ? "kept" : "none");
            lines.add("information", facts.documentInformation ? "kept" : "none");
        }
        // Listed for both kinds of database, as gatherFacts fills bookmarks either way.
        lines.add("bookmarks",
                  std::to_string(facts.bookmarks.size()) + (facts.bookmarks.empty() ? "" : ": " + joined(facts.bookmarks)));
    }
    if (facts.failure.failed()) lines.add("stopped", describe(facts.failure));
    return lines.text;
}

std::string factsAsJson(const std::string& file, const DatabaseFacts& facts) {
    Members members;
    members.add("file", jsonString(file));
    members.addBool("ok", !facts.failure.failed());
    // The error goes right after ok, ahead of the facts.
    if (facts.failure.failed()) members.add("error", jsonString(describe(facts.failure)));
    if (facts.reached >= Stage::Header) {
        members.addText("name", facts.name);
        members.addText("type", fourChars(facts.type));
        members.addText("creator", fourChars(facts.creator));
        // isoDate gives plain ASCII digits and separators, so it is quoted without escaping.
        members.add("created", "\"" + isoDate(facts.created) + "\"");
        members.add("modified", "\"" + isoDate(facts.modified) + "\"");
        members.addNumber("version", facts.version);
        members.addNumber("records", facts.records);
    }
    if (facts.reached >= Stage::TextHeader) {
        members.add("kind", std::string("\"") + kindOf(facts) + "\"");
        members.add("compression", std::string("\"") + compressionOf(facts.compression) + "\"");
        members.addNumber("compressionValue", facts.compression);
        members.addNumber("textRecords", facts.textRecords);
        members.addNumber("textLength", facts.textLength);
    }
    if (facts.reached >= Stage::Text) {
        members.addNumber("characters", facts.characters);
        if (facts.richDocument) {
            members.addNumber("paragraphs", facts.paragraphs);
            members.addNumber("runs", facts.runs);
            members.add("fonts", jsonList(facts.fonts));
            members.addNumber("colours", facts.colours);
            members.addNumber("pictures", facts.pictures);
            members.addBool("styleSheet", facts.styleSheet);
            members.addBool("documentInformation", facts.documentInformation);
        }
        members.add("bookmarks", jsonList(facts.bookmarks));
    }
    return members.text + "}";
}

}  // namespace rtfqdoc
