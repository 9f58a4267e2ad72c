#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "info/Failure.h"
#include "io/InputStream.h"
#include "pdb/DocDatabase.h"

namespace rtfqdoc {

// What a look inside a Palm database finds, as far as it got: the header,
// then record 0's description of the text, then what the text holds. Text
// (the name, font names, bookmark names) is kept as the code page 1252
// bytes the database stores.
struct DatabaseFacts {
    enum class Stage {
        Nothing,     // not even the header could be read
        Header,      // name .. records
        TextHeader,  // compression, textRecords, textLength, richDocument
        Text,        // the text records decompressed: the counts below started
        Content,     // the whole text read
    };
    Stage reached = Stage::Nothing;

    std::string name;
    std::uint32_t type = 0;
    std::uint32_t creator = 0;
    std::uint32_t created = 0;   // seconds since 1 January 1904
    std::uint32_t modified = 0;  // seconds since 1 January 1904
    std::uint16_t version = 0;   // the header's version field
    unsigned records = 0;        // as the header counts them

    unsigned compression = 0;  // record 0's value: 1, 2 (PalmDOC), 5, 6 (rich document)
    unsigned textRecords = 0;
    std::uint32_t textLength = 0;  // as record 0 states it
    bool richDocument = false;

    // Bytes of text: a plain database's decompressed text, a rich
    // document's run text without its markers.
    std::uint64_t characters = 0;
    // A rich document's items.
    std::uint64_t paragraphs = 0;
    std::uint64_t runs = 0;
    std::vector<std::string> fonts;
    unsigned colours = 0;  // distinct text colours the runs use
    unsigned pictures = 0;
    bool styleSheet = false;
    bool documentInformation = false;
    // Either kind of database's bookmarks, by name, in order.
    std::vector<std::string> bookmarks;

    // Problem::None when the whole database was read.
    Failure failure;
};

// Reads a database from input and fills facts as far as it can. True when
// the whole database was read; false with facts.failure saying why it
// stopped. Reads and decompresses in memory; writes nothing.
bool gatherFacts(InputStream& input, DatabaseFacts& facts);
bool gatherFacts(std::span<const std::uint8_t> bytes, DatabaseFacts& facts);
// The same for a database read already, its text as stored; decompresses
// it, so the database is spent for writing back.
bool gatherFacts(DocDatabase& database, DatabaseFacts& facts);

// The facts for people, one "  label  value" line each, after a line with
// the file's name; the reason the look stopped last.
std::string factsAsText(const std::string& file, const DatabaseFacts& facts);
// The same facts as one JSON object on one line (text as UTF-8, a file
// name that is not UTF-8 read as code page 1252), with "ok" and, when the
// look stopped, "error"; facts not reached are left out.
std::string factsAsJson(const std::string& file, const DatabaseFacts& facts);

}  // namespace rtfqdoc
