#pragma once
#include <cstdint>

#include "io/OutputStream.h"
#include "pdb/BookmarkRecord.h"
#include "pdb/DocHeaderRecord.h"
#include "pdb/PalmDatabase.h"
#include "pdb/TextRecord.h"

namespace rtfqdoc {

class WorkerPool;

// A Palm database laid out as a PalmDOC text document: record 0 is a
// DocHeaderRecord, records 1..N (the text area) are TextRecords of at most
// the size limit each, and any records behind the text area are bookmarks.
// In a rich document (see hasTaggedRecords), text-area
// records whose category is not 0 are tagged records, which are always
// stored compressed. In a plain text database a record's category is only
// what a handheld noted about it: the record is text like any other. Records behind the text area that are not
// bookmarks (notes and annotations some readers add) are kept as the bytes
// they were read as, so that a database written back loses nothing.
//
// Building: construct, newRecord(0, 0), put bytes (directly or through a
// DocOutputStream), then compressText or not, then write. Reading: read,
// then decompressText before using the text, then compressText and write to
// store it compressed.
class DocDatabase : public PalmDatabase {
public:
    static constexpr std::uint32_t kType = fourCharCode("TEXt");
    static constexpr std::uint32_t kCreator = fourCharCode("REAd");
    static constexpr std::uint32_t kRichDocumentType = fourCharCode("QDOC");
    static constexpr std::uint32_t kRichDocumentCreator = fourCharCode("Qlon");

    // An empty text database of type TEXt, creator REAd, whose record 0 is a
    // new DocHeaderRecord (version 1, record size 4096). No record is current.
    DocDatabase(const char* databaseName, std::uint32_t recordSizeLimit);
    ~DocDatabase() override;

    // Also forgets record 0 and the counts.
    void clear() override;
    // Compresses the tagged records first unless the text is compressed or
    // they already are; refuses (false, nothing written) when one of them
    // cannot be compressed. Then writes as a PalmDatabase.
    bool write(OutputStream& stream) override;
    // Reads a Palm database and parses record 0 and the bookmarks. False for
    // an unreadable container, no records, a record 0 shorter than 16 bytes
    // or cut inside its size table, or a record 0 whose version (its low four
    // bits) is no PalmDOC or rich document value: 1, 2, 5 or 6. Books of
    // other formats (eReader, MOBI) start record 0 the same way with other
    // compression values; their bytes read as text would be garbage. Text records stay as stored
    // (possibly compressed). A record behind the text area becomes a
    // bookmark only when it has exactly the bookmark's 20 bytes and a name
    // without 0xFF; any other stays in place as the raw record it was read
    // as. Every record keeps its attribute byte and unique ID.
    bool read(InputStream& stream) override;
    // Makes a TextRecord, inserted in front of any trailing records, and
    // makes it current; updates record 0's record count.
    PalmRecord* newRecord(std::uint8_t attribute, std::uint32_t uniqueId) override;
    // False for record 0 and an index at or beyond recordCount(). Keeps the
    // running text length (unless compressed) and record 0's count in step.
    bool deleteRecord(unsigned index) override;
    // Appends to the current record, first starting a new one (with the full
    // record's attribute byte) when it holds the size limit. -1 when no record
    // is current or byte is -1; then nothing changes.
    int putByte(int byte) override;
    // The same as putByte for each byte in turn, copied a record's worth at a
    // time: count, or -1 when no record is current (nothing stored).
    int putBytes(const std::uint8_t* data, unsigned count);

    // Compressing and decompressing share the records out among workers
    // when given some (not owned; they must outlive the work), and work on
    // the calling thread otherwise. The bytes are the same either way.
    void useWorkers(WorkerPool* workers) { workers_ = workers; }

    // Compresses every text-area record unless the text already is; then the
    // version says compressed. True when already compressed; false, with
    // every record unchanged, when one cannot be compressed (empty, or longer
    // than its limit).
    bool compressText();
    // Decompresses what is stored compressed, marks the text uncompressed,
    // and drops a rich document's foreign tagged records (record 1 tagged
    // but not an attachment item). False for an empty database or when a record does
    // not decompress; other records may then be decompressed already, so the
    // database is fit only to be thrown away.
    bool decompressText();
    // decompressText without dropping anything: for a database that is to be
    // written back whole.
    bool decompressRecords();
    // After a failed decompressText or decompressRecords: the index of a
    // record that does not decompress, 0 when no record was to blame.
    unsigned undecodableRecord() const { return undecodableRecord_; }
    // Whether record 0 and the record list agree on which records are text,
    // judged on the text as read and decompressed. They disagree when record
    // 0 announced more text records than the file holds, or when records
    // follow the announced ones while record 0's text length or size table
    // claims more text than the announced records hold: then some of the
    // records behind may be text that record 0 does not count.
    bool textAreaIsCertain();
    // Compresses the tagged records of an uncompressed rich document (a
    // plain text database has none: true, nothing compressed). False, with
    // every record unchanged, when the text or the tags are already
    // compressed or a tagged record cannot be compressed.
    bool packTagged();
    // Rebuilds record 0's size table and text length from the text area.
    void computeRecordSizes();
    // Removes every tagged record of the text area. False while anything is
    // compressed.
    bool dropTagged();
    // Type QDOC and creator Qlon.
    bool isRichDocument() const;
    // Whether the records' categories mean anything: only in a rich document
    // (by type and creator, or by the rich-document bit of its version) are
    // tagged records attachments, stored compressed. In a plain text
    // database a handheld sets categories and its dirty bit on ordinary text
    // records, which must not then be taken for compressed data.
    bool hasTaggedRecords() const;
    // True when the text, after any white space (space, tab, line feed,
    // vertical tab, form feed, carriage return), begins with "{\rtf". The
    // text is read across record boundaries; no text is not RTF.
    bool textIsRtf();

    // Record 0, or null after a failed read.
    DocHeaderRecord* header() const { return header_; }
    // N: the records of the text area, records 1..N; 0 when the database
    // holds no record beyond record 0 and the trailing records.
    unsigned textRecordCount() const;
    // The records behind the text area of a database that was read:
    // bookmarks and raw records.
    unsigned trailingCount() const { return trailingCount_; }
    // Text-area record index (1..N), or null when that record is not a
    // text record.
    TextRecord* textRecord(unsigned index);
    // The i-th record behind the text area, or null when it is not a bookmark.
    BookmarkRecord* bookmark(unsigned i);
    std::uint32_t recordSizeLimit() const { return recordSizeLimit_; }
    // Bytes put into the text so far (or as read from record 0).
    std::uint32_t textLength() const { return textLength_; }

private:
    std::uint32_t recordSizeLimit_;
    std::uint32_t textLength_ = 0;
    std::uint32_t trailingCount_ = 0;
    unsigned undecodableRecord_ = 0;
    // Record 0 as read, before the record count was clamped to the records
    // present and before anything recomputed it.
    struct Announced {
        std::uint32_t recordCount = 0;
        std::uint32_t textLength = 0;
        std::uint32_t tableEntries = 0;
    } announced_;
    DocHeaderRecord* header_ = nullptr;
    WorkerPool* workers_ = nullptr;
};

}  // namespace rtfqdoc
