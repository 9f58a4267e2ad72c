/*
 * Checks a written rich document file from its bytes alone. inspectRichDocFile parses them with
 * DocDatabase over a memory stream and copies the header fields into a RichDocFileView. It then
 * unpacks each text record, testing its size against the size table. After that it checks record
 * order and fill, walks the attachment items and passes the body to dumpItemStream to compare the
 * header totals. Only an unreadable database stops the checks early; every other problem is
 * appended as a line and checking goes on. body() and attachmentRecords() then summarize the
 * records that were accepted.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "doc/RichDocFormat.h"
#include "io/MemoryStreams.h"
#include "pdb/DocDatabase.h"
#include "pdb/PalmDocCodec.h"
#include "support/ItemStreamDump.h"

namespace rtfqdoc::test {

// A written rich document file, read back: the header fields that matter
// and the text-area records, decompressed.
struct RichDocFileView {
    struct Record {
        std::uint8_t category;
        // The record's data after decompression, or as stored when it was uncompressed.
        std::vector<std::uint8_t> bytes;
    };

    std::string name;
    std::uint32_t type = 0, creator = 0, created = 0, modified = 0;
    std::uint16_t version = 0;
    std::vector<std::uint16_t> sizeTable;
    std::uint32_t textLength = 0;
    std::vector<Record> records;
    // Every way in which the file breaks the layout, one line each; empty
    // when it holds.
    std::string problems;

    // Body records are joined in file order, because an item may continue across a record
    // boundary.
    std::vector<std::uint8_t> body() const {
        std::vector<std::uint8_t> bytes;
        for (const Record& record : records)
            if (record.category == richdoc::kBodyCategory) bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.end());
        return bytes;
    }
    std::size_t attachmentRecords() const {
        std::size_t count = 0;
        for (const Record& record : records) count += record.category == richdoc::kAttachmentCategory;
        return count;
    }
};

// Reads file bytes as a rich document and checks the layout every written
// document keeps: type and creator, version 5 or 6, a size table that
// matches the records and the text length, attachment records (always
// compressed) before body records (compressed exactly with version 6), every
// record full at 4096 bytes unless an item of its own starts in the next
// one, whole attachment items, and a body item stream whose header totals
// agree with its items.
inline RichDocFileView inspectRichDocFile(const std::vector<std::uint8_t>& file) {
    RichDocFileView view;
    auto problem = [&](const std::string& text) { view.problems += text + "\n"; };
    DocDatabase database("", 4096);
    MemoryInputStream input(file.data(), file.size());
    if (!database.read(input)) {
        problem("not a readable database");
        return view;
    }
    // strnlen stops at the field size, so a name that fills the whole field is still read; the
    // next line flags it.
    view.name.assign(reinterpret_cast<const char*>(database.name),
                     strnlen(reinterpret_cast<const char*>(database.name), PalmHeader::kNameSize));
    if (view.name.size() == PalmHeader::kNameSize) problem("the name has no terminating zero");
    view.type = database.type;
    view.creator = database.creator;
    view.created = database.creationDate;
    view.modified = database.modificationDate;
    DocHeaderRecord& header = *database.header();
    view.version = header.version;
    view.sizeTable = header.recordSizes;
    view.textLength = header.textLength;
    if (view.type != DocDatabase::kRichDocumentType || view.creator != DocDatabase::kRichDocumentCreator) problem("type or creator wrong");
    if (view.version != richdoc::kVersionUncompressed && view.version != richdoc::kVersionCompressed)
        problem("version " + std::to_string(view.version));
    unsigned count = database.textRecordCount();
    if (database.trailingCount() != 0) problem("records behind the text area");
    if (header.recordCount != count || view.sizeTable.size() != count) problem("record count and size table disagree");
    std::uint32_t total = 0;
    // Records are numbered from 1 while the size table starts at 0. The loop is bounded by both
    // counts, so a short table is never indexed past its end.
    for (unsigned i = 1; i <= count && i <= view.sizeTable.size(); ++i) {
        PalmRecord& record = database.record(i);
        std::uint8_t category = record.category();
        // Version 6 compresses every record. Version 5 leaves body records raw but still
        // compresses attachment records.
        bool compressed = view.version == richdoc::kVersionCompressed || category != richdoc::kBodyCategory;
        // When an uncompressed record is longer than this 4096-byte buffer, size stays -1 and the
        // record is reported below.
        std::vector<std::uint8_t> bytes(4096);
        std::ptrdiff_t size = -1;
        if (compressed) {
            size = palmdocDecompress(record.bytes().data(), record.bytes().size(), bytes.data(), bytes.size());
        } else if (record.bytes().size() <= bytes.size()) {
            size = static_cast<std::ptrdiff_t>(record.bytes().size());
            std::copy(record.bytes().begin(), record.bytes().end(), bytes.begin());
        }
        // A rejected record is left out of records and out of total, so it also makes the
        // text-length check fail.
        if (size <= 0 || size != view.sizeTable[i - 1]) {
            problem("record " + std::to_string(i) + " is not stored as its size and version say");
            continue;
        }
        bytes.resize(static_cast<std::size_t>(size));
        total += static_cast<std::uint32_t>(size);
        view.records.push_back({category, std::move(bytes)});
    }
    if (total != view.textLength) problem("text length is not the sum of the size table");

    bool inBody = false;
    for (std::size_t i = 0; i < view.records.size(); ++i) {
        const auto& record = view.records[i];
        if (record.category > richdoc::kAttachmentCategory) problem("record of category " + std::to_string(record.category));
        // Once a body record has been seen, every later attachment record is out of order.
        if (record.category == richdoc::kBodyCategory) inBody = true;
        else if (inBody) problem("attachment record after the body");
        // Records that are full at 4096 bytes, and the last record, need no further check.
        if (record.bytes.size() == 4096 || i + 1 == view.records.size()) continue;
        const auto& next = view.records[i + 1];
        // A short record is allowed only before a record that starts a new attachment item, or at
        // the change from attachments to body. For example, a 1000-byte attachment record followed
        // by a body record passes.
        bool attachmentStarts = next.category == richdoc::kAttachmentCategory && next.bytes[0] == richdoc::AttachmentItem;
        bool bodyStarts = record.category == richdoc::kAttachmentCategory && next.category == richdoc::kBodyCategory;
        if (!attachmentStarts && !bodyStarts) problem("record " + std::to_string(i + 1) + " is short but not an item's end");
    }

    std::vector<std::uint8_t> attachments;
    for (const auto& record : view.records)
        if (record.category == richdoc::kAttachmentCategory)
            attachments.insert(attachments.end(), record.bytes.begin(), record.bytes.end());
    // Each item is a tag byte, a byte this loop does not examine, a 4-byte big-endian data length
    // and then the data. So length bytes 00 00 01 00 mean 256, and the next item starts 262 bytes
    // later.
    for (std::size_t at = 0; at < attachments.size();) {
        if (attachments[at] != richdoc::AttachmentItem || at + 6 > attachments.size()) {
            problem("broken attachment item at " + std::to_string(at));
            break;
        }
        // The top byte is widened to size_t before shifting by 24, so a value above 0x7F cannot
        // overflow int.
        std::size_t length = (std::size_t{attachments[at + 2]} << 24) | (attachments[at + 3] << 16) |
                             (attachments[at + 4] << 8) | attachments[at + 5];
        if (length == 0) problem("empty attachment");
        at += 6 + length;
        // The loop then ends, because at is past the end.
        if (at > attachments.size()) problem("attachment item cut short");
    }

    std::vector<std::uint8_t> body = view.body();
    ItemTotals totals;
    std::string dump = dumpItemStream(body, &totals);
    if (!totals.valid) problem("body item stream invalid:\n" + dump);
    // body[0] and body[1] are read only after the size check has passed.
    if (body.size() < 2 || body[0] != richdoc::MarkItem || body[1] != richdoc::HeaderItem)
        problem("body does not start with the mark and header items");
    // The header totals are, in order: paragraphs, runs, text bytes and table length.
    if (totals.header[0] != totals.paragraphs || totals.paragraphs == 0)
        problem("paragraph total " + std::to_string(totals.header[0]) + " but " + std::to_string(totals.paragraphs) + " items");
    // Only a run total below the items found is flagged; a larger total passes.
    if (totals.header[1] < totals.runs) problem("run total below the runs written");
    if (totals.header[2] != totals.textBytes) problem("text total differs from the run texts");
    // A colour table, when one is present, adds 128 bytes to the font names' length.
    if (totals.header[3] != totals.fontNamesLength + (totals.colorTable ? 128u : 0u))
        problem("table length differs from font names and colour table");
    return view;
}

}  // namespace rtfqdoc::test
