#include "pdb/DocDatabase.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <typeinfo>
#include <vector>

#include "pdb/RecordInputStream.h"
#include "pdb/RichDocItemCode.h"
#include "pdb/WorkerPool.h"

namespace rtfqdoc {

namespace {
// The version values of PalmDOC text (plain or compressed, one bit each)
// and of the rich document (the same with its own bit added).
static_assert(richdoc::kVersionUncompressed == (DocHeaderRecord::kUncompressedBit | DocHeaderRecord::kRichDocumentBit));
static_assert(richdoc::kVersionCompressed == (DocHeaderRecord::kCompressedBit | DocHeaderRecord::kRichDocumentBit));
bool isKnownVersion(std::uint16_t version) {
    return version == DocHeaderRecord::kUncompressedBit || version == DocHeaderRecord::kCompressedBit ||
           version == richdoc::kVersionUncompressed || version == richdoc::kVersionCompressed;
}

// Only a record of exactly the bookmark's size is read as one: a longer
// record behind the text is something else (a note, an annotation), and
// reading its first 20 bytes as a bookmark would lose the rest on writing.
std::unique_ptr<BookmarkRecord> asBookmark(PalmRecord& record) {
    if (record.size() != BookmarkRecord::kSize) return nullptr;
    auto mark = std::make_unique<BookmarkRecord>(record.attribute(), record.uniqueId());
    RecordInputStream bytes(record.bytes());
    if (!mark->read(bytes, record.size())) return nullptr;
    return mark;
}

// What compressRecord refuses, known before any record is touched.
bool canCompress(const TextRecord* record) {
    return record && record->size() != 0 && record->size() <= record->sizeLimit();
}

// Compresses (compress = 1) or decompresses (0) every record given, handing
// the workers batches of about batchBytes: a flood of small records (an
// attachment each) would otherwise pay per record for a call through the
// job's std::function and a turn at the counter all workers share. Records
// of a full record's size still go one per batch. Records are independent,
// so the bytes do not depend on the batches.
// On a failure, failed (when given) gets one of the records that failed.
bool codeRecords(WorkerPool* workers, const std::vector<TextRecord*>& records, std::size_t batchBytes, int compress,
                 TextRecord** failed = nullptr) {
    std::vector<unsigned> starts;  // batch b is records [starts[b], starts[b + 1])
    std::size_t held = batchBytes;
    for (unsigned i = 0; i < records.size(); ++i) {
        if (held >= batchBytes) {
            starts.push_back(i);
            held = 0;
        }
        held += records[i]->size();
    }
    starts.push_back(static_cast<unsigned>(records.size()));
    // The earliest failure among the batches that ran, so that a report
    // names the same record from run to run where it can.
    std::atomic<unsigned> firstFailure{static_cast<unsigned>(records.size())};
    const bool ok = forEachRecord(workers, 0, static_cast<unsigned>(starts.size() - 1), [&](unsigned batch) {
        for (unsigned i = starts[batch]; i < starts[batch + 1]; ++i) {
            if (!compressRecord(*records[i], compress)) {
                unsigned seen = firstFailure.load();
                while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) continue;
                return false;
            }
        }
        return true;
    });
    if (!ok && failed && firstFailure.load() < records.size()) *failed = records[firstFailure.load()];
    return ok;
}
}  // namespace

DocDatabase::DocDatabase(const char* databaseName, std::uint32_t recordSizeLimit)
    : PalmDatabase(databaseName, kType, kCreator), recordSizeLimit_(recordSizeLimit) {
    auto header = std::make_unique<DocHeaderRecord>(0, 0);
    header_ = header.get();
    insertRecord(0, std::move(header));
    setCurrentRecord(nullptr);
}

DocDatabase::~DocDatabase() = default;

void DocDatabase::clear() {
    PalmDatabase::clear();
    header_ = nullptr;
    trailingCount_ = 0;
    announced_ = {};
    textLength_ = 0;
}

unsigned DocDatabase::textRecordCount() const {
    // Without record 0 (a database cleared or whose read failed) the count
    // would wrap to 65535 and send readers of record 1 out of bounds.
    if (recordCount() <= trailingCount_ + 1) return 0;
    return static_cast<std::uint16_t>(recordCount() - trailingCount_ - 1);
}

namespace {

// The records a database makes for its text are exactly TextRecords, for
// which the check is one comparison; the general cast, made for every block
// the builder wrote, took a sixth of its output time.
TextRecord* asTextRecord(PalmRecord* record) {
    if (record && typeid(*record) == typeid(TextRecord)) return static_cast<TextRecord*>(record);
    return dynamic_cast<TextRecord*>(record);
}

}  // namespace

TextRecord* DocDatabase::textRecord(unsigned index) {
    return index < recordCount() ? asTextRecord(&record(index)) : nullptr;
}

BookmarkRecord* DocDatabase::bookmark(unsigned i) {
    unsigned index = recordCount() - trailingCount_ + i;
    return i < trailingCount_ && index < recordCount() ? dynamic_cast<BookmarkRecord*>(&record(index)) : nullptr;
}

PalmRecord* DocDatabase::newRecord(std::uint8_t attribute, std::uint32_t uniqueId) {
    unsigned index = trailingCount_ != 0 ? recordCount() - trailingCount_ : recordCount();
    PalmRecord* added = insertRecord(index, std::make_unique<TextRecord>(attribute, uniqueId, recordSizeLimit_));
    if (added && header_) header_->recordCount = static_cast<std::uint16_t>(recordCount() - trailingCount_ - 1);
    return added;
}

bool DocDatabase::deleteRecord(unsigned index) {
    if (index == 0 || index >= recordCount()) return false;
    if (header_) {
        if (!header_->compressed()) textLength_ -= record(index).size();
        // A count already at 0 does not describe this record; wrapping it
        // would announce 65535 text records.
        if (header_->recordCount > 0) --header_->recordCount;
    }
    return PalmDatabase::deleteRecord(index);
}

int DocDatabase::putByte(int byte) {
    PalmRecord* current = currentRecord();
    // A refused byte is turned away before a full record is followed by a
    // new one: a stray empty record would make the text uncompressible.
    if (!current || byte == -1) return -1;
    if (current->size() >= recordSizeLimit_) {
        current = newRecord(current->attribute(), 0);
        if (!current) return -1;
    }
    if (current->append(byte) == -1) return -1;
    ++textLength_;
    if (header_) header_->textLength = textLength_;
    return byte;
}

int DocDatabase::putBytes(const std::uint8_t* data, unsigned count) {
    for (unsigned done = 0; done < count;) {
        TextRecord* current = asTextRecord(currentRecord());
        // Records that are not text records (record 0 after a read) answer
        // for themselves byte by byte.
        if (!current) {
            for (; done < count; ++done)
                if (putByte(data[done]) == -1) return -1;
            break;
        }
        if (current->size() >= recordSizeLimit_) {
            if (!newRecord(current->attribute(), 0)) return -1;
            continue;
        }
        std::vector<std::uint8_t>& bytes = current->bytes();
        // A whole record's room only for a write that fills half of it: a
        // small attachment in a record of its own would otherwise hold four
        // kilobytes.
        if (bytes.empty()) bytes.reserve(count - done >= recordSizeLimit_ / 2 ? recordSizeLimit_ : count - done);
        unsigned block = std::min(count - done, recordSizeLimit_ - current->size());
        bytes.insert(bytes.end(), data + done, data + done + block);
        done += block;
        textLength_ += block;
        if (header_) header_->textLength = textLength_;
    }
    return static_cast<int>(count);
}

bool DocDatabase::write(OutputStream& stream) {
    // Tagged records that stayed plain would be read back as compressed data;
    // better no file than one that cannot be decoded.
    if (header_ && !header_->compressed() && !header_->tagsCompressed && !packTagged()) return false;
    return PalmDatabase::write(stream);
}

bool DocDatabase::read(InputStream& stream) {
    clear();
    if (!PalmDatabase::read(stream)) return false;
    if (recordCount() == 0) return readFails(ReadFault::NoRecords);

    // Record 0 keeps its attribute byte and unique ID like every other record.
    auto header = std::make_unique<DocHeaderRecord>(record(0).attribute(), record(0).uniqueId());
    {
        RecordInputStream bytes(record(0).bytes());
        if (!header->read(bytes, record(0).size())) return readFails(ReadFault::HeaderRecordCut);
    }
    // Record 0 stays the raw record it was read as, for whoever reports it.
    if (!isKnownVersion(header->version)) return readFails(ReadFault::UnknownCompression);
    header_ = header.get();
    replaceRecord(0, std::move(header));
    announced_ = {header_->recordCount, header_->textLength, static_cast<std::uint32_t>(header_->recordSizes.size())};

    if (header_->recordCount >= recordCount()) header_->recordCount = static_cast<std::uint16_t>(recordCount() - 1);
    trailingCount_ = recordCount() - header_->recordCount - 1;

    for (unsigned index = recordCount() - trailingCount_; index < recordCount(); ++index)
        if (auto mark = asBookmark(record(index))) replaceRecord(index, std::move(mark));

    textLength_ = header_->textLength;
    // Only a rich document stores its tagged records compressed; a plain
    // text database's categories say nothing about its bytes.
    header_->tagsCompressed = hasTaggedRecords();
    return true;
}

void DocDatabase::computeRecordSizes() {
    if (!header_) return;
    header_->recordSizes.clear();
    std::uint32_t total = 0;
    unsigned count = textRecordCount();
    for (unsigned i = 1; i <= count && i < recordCount(); ++i) {
        unsigned size = record(i).size();
        header_->addRecordSize(static_cast<std::uint16_t>(size));
        total += size;
    }
    header_->textLength = total;
}

bool DocDatabase::compressText() {
    if (!header_) return false;
    if (header_->compressed()) return true;
    computeRecordSizes();
    const unsigned count = textRecordCount();
    std::vector<TextRecord*> records;
    records.reserve(count);
    for (unsigned i = 1; i <= count; ++i) {
        records.push_back(textRecord(i));
        if (!canCompress(records.back())) return false;
    }
    // Checked first, so a failure leaves every record as it was.
    if (!codeRecords(workers_, records, recordSizeLimit_, 1)) return false;
    header_->version =
        static_cast<std::uint16_t>((header_->version & ~DocHeaderRecord::kUncompressedBit) | DocHeaderRecord::kCompressedBit);
    return true;
}

bool DocDatabase::packTagged() {
    if (!header_ || header_->compressed() || header_->tagsCompressed) return false;
    computeRecordSizes();
    // A plain text database keeps every record as it is, whatever its
    // category: it is read back the same way.
    if (!hasTaggedRecords()) return true;
    const unsigned count = textRecordCount();
    std::vector<TextRecord*> tagged;
    for (unsigned i = 1; i <= count; ++i) {
        TextRecord* text = textRecord(i);
        if (!text || (text->category() != 0 && !canCompress(text))) return false;
        if (text->category() != 0) tagged.push_back(text);
    }
    // Most documents have no tagged record: no workers to wake for them.
    if (!tagged.empty() && !codeRecords(workers_, tagged, recordSizeLimit_, 1)) return false;
    header_->tagsCompressed = true;
    return true;
}

bool DocDatabase::decompressRecords() {
    undecodableRecord_ = 0;
    if (recordCount() == 0 || !header_) return false;
    const unsigned count = header_->recordCount;
    const bool all = header_->compressed(), tagged = header_->tagsCompressed;
    std::vector<TextRecord*> stored;  // the records stored compressed
    for (unsigned i = 1; i <= count; ++i) {
        TextRecord* text = i < recordCount() ? textRecord(i) : nullptr;
        if (!text) return false;
        if (all || (text->category() != 0 && tagged)) stored.push_back(text);
    }
    // Nothing stored compressed: no workers to wake.
    TextRecord* failed = nullptr;
    if (!stored.empty() && !codeRecords(workers_, stored, recordSizeLimit_, 0, &failed)) {
        for (unsigned i = 1; i <= count; ++i)
            if (&record(i) == failed) undecodableRecord_ = i;
        return false;
    }
    header_->version =
        static_cast<std::uint16_t>((header_->version & ~DocHeaderRecord::kCompressedBit) | DocHeaderRecord::kUncompressedBit);
    header_->tagsCompressed = false;
    return true;
}

bool DocDatabase::decompressText() {
    if (!decompressRecords()) return false;
    if (header_->recordCount == 0 || !hasTaggedRecords()) return true;
    PalmRecord& first = record(1);
    if (first.category() == 0 || first.size() == 0 || first.byteAt(0) == richdoc::AttachmentItem) return true;
    return dropTagged();
}

bool DocDatabase::textAreaIsCertain() {
    if (!header_) return false;
    const unsigned count = textRecordCount();
    if (announced_.recordCount > count) return false;
    // A size table has one entry per text record; one of another length is
    // not a size table (another format's header fills record 0).
    if (announced_.tableEntries != 0 && announced_.tableEntries != announced_.recordCount) return false;
    if (trailingCount_ == 0) return true;
    std::uint64_t held = 0;
    for (unsigned i = 1; i <= count; ++i) held += record(i).size();
    return announced_.textLength <= held;
}

bool DocDatabase::dropTagged() {
    if (!header_ || header_->compressed() || header_->tagsCompressed) return false;
    // Only the text area: records behind it are not the document's, and
    // their categories mean nothing to it.
    for (unsigned i = 1; i <= textRecordCount();) {
        if (record(i).category() != 0)
            deleteRecord(i);
        else
            ++i;
    }
    return true;
}

bool DocDatabase::hasTaggedRecords() const {
    return isRichDocument() || (header_ && (header_->version & DocHeaderRecord::kRichDocumentBit) != 0);
}

bool DocDatabase::isRichDocument() const { return type == kRichDocumentType && creator == kRichDocumentCreator; }

bool DocDatabase::textIsRtf() {
    static constexpr char kRtf[] = "{\\rtf";
    constexpr unsigned kRtfLength = sizeof kRtf - 1;
    // Text that merely mentions the keyword is not RTF: it must open the
    // text, behind nothing but white space, as an RTF file begins.
    unsigned matched = 0;
    const unsigned count = textRecordCount();
    for (unsigned i = 1; i <= count; ++i) {
        const std::vector<std::uint8_t>& text = record(i).bytes();
        for (std::uint8_t byte : text) {
            if (matched == 0 && (byte == ' ' || (byte >= '\t' && byte <= '\r'))) continue;
            if (byte != static_cast<std::uint8_t>(kRtf[matched])) return false;
            if (++matched == kRtfLength) return true;
        }
    }
    return false;
}

}  // namespace rtfqdoc
