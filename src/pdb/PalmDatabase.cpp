/*
 * Reads and writes a Palm database container: a fixed header, a list of eight-byte record entries,
 * a two-byte gap, an optional app info block, then each record's bytes. write derives every
 * entry's offset from the running sum of record sizes, so each record's size() must match what its
 * write emits. read builds empty records through the virtual newRecord, so a subclass picks the
 * record type, and then fills the app info and the records from the list's offsets. The records
 * are owned in records_; current_ marks the one that putByte appends to.
 */
#include "pdb/PalmDatabase.h"

#include <ctime>

namespace rtfqdoc {

namespace {
constexpr std::uint32_t kRecordEntrySize = 8;
constexpr std::uint32_t kGapSize = 2;

// Seconds since the Unix epoch, moved onto the Palm clock by kPalmEpochOffset; the sum wraps
// modulo 2^32.
std::uint32_t palmNow() { return static_cast<std::uint32_t>(std::time(nullptr)) + kPalmEpochOffset; }
}  // namespace

PalmDatabase::PalmDatabase(const char* databaseName, std::uint32_t databaseType, std::uint32_t databaseCreator) {
    setName(databaseName);
    type = databaseType;
    creator = databaseCreator;
    creationDate = palmNow();
    modificationDate = creationDate;
}

PalmDatabase::~PalmDatabase() = default;

// The header fields and the app info block are kept; only the records and the current pointer go.
void PalmDatabase::clear() {
    records_.clear();
    current_ = nullptr;
}

bool PalmDatabase::write(OutputStream& stream) {
    // The record count field has 16 bits: more records could not all be
    // listed, and dropping the rest would lose them silently.
    if (records_.size() > kMaxRecords) return false;
    numberOfRecords = static_cast<std::uint16_t>(records_.size());
    // Refused before any byte is written: an empty name, or a zero type or creator.
    if (name[0] == 0 || type == 0 || creator == 0) return false;

    // Where data may begin: the header, one entry per record and the gap, e.g. kSize + 8·3 + 2 for
    // three records.
    const std::uint32_t listEnd = PalmHeader::kSize + kRecordEntrySize * numberOfRecords + kGapSize;
    // The held offset may describe where the block sat in the file it was read
    // from; pointing it at the block as written keeps the file consistent.
    appInfoOffset = appInfo_.empty() ? 0 : listEnd;

    bool ok = stream.writeBytes(name, PalmHeader::kNameSize) != -1 && stream.writeWord(attributes) &&
              stream.writeWord(version) && stream.writeLong(creationDate) && stream.writeLong(modificationDate) &&
              stream.writeLong(backupDate) && stream.writeLong(modificationNumber) &&
              stream.writeLong(appInfoOffset) && stream.writeLong(sortInfoOffset) && stream.writeLong(type) &&
              stream.writeLong(creator) && stream.writeLong(uniqueIdSeed) && stream.writeLong(nextRecordListId) &&
              stream.writeWord(numberOfRecords);
    if (!ok) return false;

    // Data starts after the app info block, and each record adds its size: sizes 10 and 30 from a
    // start of 100 give offsets 100 and 110.
    std::uint32_t offset = listEnd + static_cast<std::uint32_t>(appInfo_.size());
    for (unsigned i = 0; i < numberOfRecords; ++i) {
        PalmRecord& entry = *records_[i];
        const std::uint32_t id = entry.uniqueId();
        // Offset (big-endian), attribute byte, the ID's low three bytes: one
        // write per entry, which a database of many small records feels.
        const std::uint8_t bytes[kRecordEntrySize] = {
            static_cast<std::uint8_t>(offset >> 24), static_cast<std::uint8_t>(offset >> 16),
            static_cast<std::uint8_t>(offset >> 8),  static_cast<std::uint8_t>(offset),
            entry.attribute(),                       static_cast<std::uint8_t>(id >> 16),
            static_cast<std::uint8_t>(id >> 8),      static_cast<std::uint8_t>(id)};
        if (stream.writeBytes(bytes, kRecordEntrySize) != static_cast<int>(kRecordEntrySize)) return false;
        offset += entry.size();
    }
    if (!stream.writeWord(0)) return false;
    if (!appInfo_.empty() && stream.writeBytes(appInfo_.data(), static_cast<unsigned>(appInfo_.size())) == -1)
        return false;
    for (unsigned i = 0; i < numberOfRecords; ++i)
        if (!records_[i]->write(stream)) return false;
    return true;
}

bool PalmDatabase::read(InputStream& stream) {
    // Starts empty so that nothing from an earlier read stays among the new records.
    clear();
    appInfo_.clear();
    readFault_ = ReadFault::None;
    if (stream.readBytes(name, PalmHeader::kNameSize) != PalmHeader::kNameSize) return readFails(ReadFault::HeaderCut);
    bool ok = readWord(stream, attributes) && readWord(stream, version) && readLong(stream, creationDate) &&
              readLong(stream, modificationDate) && readLong(stream, backupDate) &&
              readLong(stream, modificationNumber) && readLong(stream, appInfoOffset) &&
              readLong(stream, sortInfoOffset) && readLong(stream, type) && readLong(stream, creator) &&
              readLong(stream, uniqueIdSeed) && readLong(stream, nextRecordListId) &&
              readWord(stream, numberOfRecords);
    if (!ok) return readFails(ReadFault::HeaderCut);
    if (sortInfoOffset != 0) return readFails(ReadFault::SortInfo);

    std::vector<std::uint32_t> offsets;
    if (!readRecordList(stream, offsets)) return readFails(ReadFault::RecordListCut);

    const std::uint64_t headerEnd = PalmHeader::kSize + std::uint64_t{kRecordEntrySize} * records_.size();
    // Skipped up to: the app info block when there is one, otherwise the first record's offset;
    // with no records, just past the gap.
    std::uint64_t firstData = numberOfRecords == 0 ? headerEnd + kGapSize
                              : appInfoOffset != 0 ? appInfoOffset
                                                   : offsets.front();
    // Without records a missing gap is harmless; with records, data offsets
    // beyond the end of the input mean the file was cut short.
    if (firstData > headerEnd && !skipBytes(stream, firstData - headerEnd) && numberOfRecords != 0)
        return readFails(ReadFault::RecordDataMissing);

    if (!readAppInfo(stream, offsets)) return readFails(ReadFault::AppInfoOverlaps);
    return readRecords(stream, offsets) || readFails(ReadFault::RecordDataMissing);
}

unsigned PalmDatabase::recordCount() const { return static_cast<unsigned>(records_.size()); }

PalmRecord& PalmDatabase::record(unsigned index) { return *records_[index]; }

// Appends a plain PalmRecord at the end and makes it current.
PalmRecord* PalmDatabase::newRecord(std::uint8_t attribute, std::uint32_t uniqueId) {
    return insertRecord(recordCount(), std::make_unique<PalmRecord>(attribute, uniqueId));
}

bool PalmDatabase::deleteRecord(unsigned index) {
    if (index >= records_.size()) return false;
    removeRecord(index);
    return true;
}

// Forwards to the current record's append; -1 when no record is current.
int PalmDatabase::putByte(int byte) { return current_ ? current_->append(byte) : -1; }

bool PalmDatabase::readAppInfo(InputStream& stream, std::vector<std::uint32_t>& offsets) {
    if (appInfoOffset == 0) return true;
    // With no records, the app info block runs to the end of the input; the result is not checked
    // because the read is expected to stop there.
    if (offsets.empty()) {
        appendBytes(stream, appInfo_, UINT64_MAX);
        return true;
    }
    // The block ends where the first record begins: app info at 100 and a first record at 140 give
    // 40 bytes. A first record placed before the block fails.
    if (offsets.front() < appInfoOffset) return false;
    return appendBytes(stream, appInfo_, offsets.front() - appInfoOffset);
}

// The offsets stay index-aligned with records_, which readRecords relies on; if newRecord cannot
// make a record, the read is aborted.
bool PalmDatabase::readRecordList(InputStream& stream, std::vector<std::uint32_t>& offsets) {
    for (unsigned i = 0; i < numberOfRecords; ++i) {
        std::uint32_t offset = 0;
        std::uint8_t entry[4];
        if (!readLong(stream, offset) || stream.readBytes(entry, 4) != 4) return false;
        offsets.push_back(offset);
        // Byte 0 is the attribute; the ID is the remaining three bytes, big-endian.
        std::uint32_t id = (std::uint32_t{entry[1]} << 16) | (std::uint32_t{entry[2]} << 8) | entry[3];
        if (!newRecord(entry[0], id)) return false;
    }
    return true;
}

// Each record takes the bytes up to the next offset, so offsets 200 and 260 give 60. The last
// record reads to the end of the input, so its shortfall is expected.
bool PalmDatabase::readRecords(InputStream& stream, std::vector<std::uint32_t>& offsets) {
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        PalmRecord& target = *records_[i];
        bool last = i + 1 == offsets.size();
        // Offsets running backwards give a huge unsigned difference; the read
        // then simply runs into the end of the input and fails.
        std::uint64_t count = last ? UINT64_MAX : std::uint32_t(offsets[i + 1] - offsets[i]);
        if (!appendBytes(stream, target.bytes(), count) && !last) return false;
    }
    return true;
}

// A null record changes nothing. Otherwise the new record becomes current, which putByte callers
// of newRecord rely on.
PalmRecord* PalmDatabase::insertRecord(unsigned index, std::unique_ptr<PalmRecord> record) {
    if (!record) return nullptr;
    PalmRecord* added = record.get();
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(index), std::move(record));
    current_ = added;
    return added;
}

// Moves current_ to the replacement when the replaced record was current, so current_ is not left
// on the destroyed record.
void PalmDatabase::replaceRecord(unsigned index, std::unique_ptr<PalmRecord> record) {
    if (current_ == records_[index].get()) current_ = record.get();
    records_[index] = std::move(record);
}

// current_ is cleared before the erase frees the record, so it cannot dangle.
void PalmDatabase::removeRecord(unsigned index) {
    if (current_ == records_[index].get()) current_ = nullptr;
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace rtfqdoc
