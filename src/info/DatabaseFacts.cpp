/*
 * Fills a DatabaseFacts from a Palm database in stages, moving facts.reached forward only after
 * each stage is done, so a failure keeps what was found before it and shows where it stopped. The
 * byte-span overload wraps the bytes in a memory stream. The stream overload reads a DocDatabase
 * and hands a complete read to the database overload. That overload takes the header and record
 * 0's text description, then decompresses the text: a plain database is counted by record sizes
 * and bookmark records, while a rich document is streamed through ContentCounter, whose reader
 * callbacks add to the same facts.
 */
#include "info/DatabaseFacts.h"

#include <algorithm>
#include <bitset>

#include "io/MemoryStreams.h"
#include "io/PushbackReader.h"
#include "pdb/TextInputStream.h"
#include "richdoc/RichDocReader.h"

namespace rtfqdoc {

namespace {

// The bytes up to the first zero, or all size bytes when there is none.
std::string nameBytes(const std::uint8_t* bytes, std::size_t size) {
    const auto* end = std::find(bytes, bytes + size, std::uint8_t{0});
    return std::string(bytes, end);
}

// Counts what a rich document's item stream holds.
class ContentCounter : public RichDocReader {
public:
    ContentCounter(PushbackReader* source, DatabaseFacts& facts) : RichDocReader(source), facts_(facts) {}

    bool Paragraph() override {
        ++facts_.paragraphs;
        return true;
    }
    bool Text(const char* text, std::int32_t length) override {
        // Byte 3 of the current run's format marks bookmark and other marker runs. Only unmarked
        // runs count as text, and the low four bits of byte 2 pick one of the 16 colour slots.
        const std::uint8_t flags = runFormat_[3];
        if (flags == richdoc::kBookmarkMarker) {
            facts_.bookmarks.emplace_back(text, static_cast<std::size_t>(length));
        } else if ((flags & richdoc::MarkerFlag) == 0) {
            facts_.characters += static_cast<std::uint64_t>(length);
            colours_.set(runFormat_[2] & 0x0Fu);
        }
        return true;
    }
    void PackedFontNames(const std::uint8_t* names, std::int32_t length) override {
        // Clearing first makes a later call replace the list rather than add to it.
        facts_.fonts.clear();
        const std::uint8_t* end = names + length;
        for (const std::uint8_t* name = names; name < end;) {
            // A name runs to its zero byte, or to the end for the last one; two zeros in a row
            // give an empty name.
            const std::uint8_t* stop = std::find(name, end, std::uint8_t{0});
            facts_.fonts.emplace_back(name, stop);
            name = stop + 1;
        }
    }
    void Attachment(richdoc::AttachmentKind kind, const std::uint8_t*, std::int32_t) override {
        switch (kind) {
            case richdoc::StyleSheetAttachment: facts_.styleSheet = true; break;
            case richdoc::InfoAttachment: facts_.documentInformation = true; break;
            case richdoc::PictureAttachment: ++facts_.pictures; break;
        }
    }

    // Colour 0 is the default colour, not one of the document's.
    unsigned colours() const { return static_cast<unsigned>(colours_.count() - (colours_.test(0) ? 1 : 0)); }

private:
    DatabaseFacts& facts_;
    std::bitset<16> colours_;
};

bool fail(DatabaseFacts& facts, Failure failure) {
    facts.failure = failure;
    return false;
}

void readHeader(const DocDatabase& database, DatabaseFacts& facts) {
    facts.reached = DatabaseFacts::Stage::Header;
    facts.name = nameBytes(database.name, sizeof database.name);
    facts.type = database.type;
    facts.creator = database.creator;
    facts.created = database.creationDate;
    facts.modified = database.modificationDate;
    facts.version = database.version;
    facts.records = database.numberOfRecords;
}

}  // namespace

bool gatherFacts(DocDatabase& database, DatabaseFacts& facts) {
    // Reset so that nothing from an earlier call survives into this one.
    facts = DatabaseFacts{};
    readHeader(database, facts);
    DocHeaderRecord* header = database.header();
    if (!header) return fail(facts, {.problem = Problem::DatabaseRefused, .fault = PalmDatabase::ReadFault::NoRecords});
    facts.reached = DatabaseFacts::Stage::TextHeader;
    facts.compression = header->version;
    facts.textRecords = database.textRecordCount();
    facts.textLength = header->textLength;
    facts.richDocument = database.isRichDocument();

    // Counting needs the decompressed text: afterwards record(i).size() is the number of text
    // bytes, and text records are numbered from 1, after record 0.
    if (!database.decompressText())
        return fail(facts, {.problem = Problem::RecordDoesNotDecompress, .record = database.undecodableRecord()});
    facts.reached = DatabaseFacts::Stage::Text;
    if (!facts.richDocument) {
        for (unsigned i = 1; i <= database.textRecordCount(); ++i) facts.characters += database.record(i).size();
        for (unsigned i = 0; i < database.trailingCount(); ++i)
            if (BookmarkRecord* mark = database.bookmark(i)) facts.bookmarks.push_back(nameBytes(mark->name, sizeof mark->name));
    } else {
        TextInputStream text(database);
        PushbackReader source(text);
        ContentCounter counter(&source, facts);
        const bool whole = counter.Read();
        // Runs and colours are kept even when the read stops partway, so a failure still shows how
        // far the content got.
        facts.runs = counter.runCount();
        facts.colours = counter.colours();
        if (!whole) return fail(facts, {.problem = Problem::InvalidRichDocument});
    }
    facts.reached = DatabaseFacts::Stage::Content;
    return true;
}

bool gatherFacts(InputStream& input, DatabaseFacts& facts) {
    DocDatabase database("", DocHeaderRecord::kRecordSize);
    const bool whole = database.read(input);
    // A read error is no end of file: the records after it would be missing
    // from the facts, or pass for a damaged database.
    if (whole && !input.failed()) return gatherFacts(database, facts);
    // Of a database that was not read whole, only the header is kept, and only when the header
    // itself was read.
    facts = DatabaseFacts{};
    // A header with a sort-info block is not a Palm database's: its fields
    // would be whatever bytes the file holds there.
    const PalmDatabase::ReadFault fault = database.readFault();
    // When the database read completed but the stream still failed, the header came through whole
    // and is kept.
    if (whole || (fault != PalmDatabase::ReadFault::HeaderCut && fault != PalmDatabase::ReadFault::SortInfo))
        readHeader(database, facts);
    // A stream error is reported ahead of the database's own fault, which may only follow from the
    // bytes that never came.
    if (input.failed()) return fail(facts, {.problem = Problem::ReadFailed, .systemError = input.error()});
    return fail(facts, databaseReadFailure(database));
}

bool gatherFacts(std::span<const std::uint8_t> bytes, DatabaseFacts& facts) {
    MemoryInputStream input(bytes.data(), bytes.size());
    return gatherFacts(input, facts);
}

}  // namespace rtfqdoc
