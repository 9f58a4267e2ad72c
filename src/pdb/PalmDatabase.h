#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "io/InputStream.h"
#include "io/OutputStream.h"
#include "pdb/PalmHeader.h"
#include "pdb/PalmRecord.h"

namespace rtfqdoc {

// A Palm database in memory: the header, the ordered records it owns, the
// application-info bytes and a current record that putByte fills. Read and
// written strictly in sequence, without seeking.
//
// File layout: 78-byte header, 8 bytes per record entry (offset, attribute
// byte, 24-bit unique ID), two gap bytes, the app-info block, the records'
// bytes back to back. All numbers big-endian.
class PalmDatabase : public PalmHeader {
public:
    // Where a read stopped, so that a file refused as a database can be
    // refused with its reason. The header fields before the fault are
    // those of the file; so are the records already listed.
    enum class ReadFault {
        None,
        HeaderCut,          // shorter than the 78-byte header
        SortInfo,           // a sort-info block, which no document database has
        RecordListCut,      // the record list ends before its last entry
        RecordDataMissing,  // a record's data lies beyond the end of the file
        AppInfoOverlaps,    // the app-info block runs into the first record
        NoRecords,          // a text database without record 0
        HeaderRecordCut,    // record 0 shorter than 16 bytes or cut in its size table
        UnknownCompression, // record 0's compression value is not 1, 2, 5 or 6
    };

    // Every header field 0 except name, type and creator, and the creation
    // and modification dates, which are set to the current time.
    PalmDatabase(const char* databaseName, std::uint32_t databaseType, std::uint32_t databaseCreator);
    ~PalmDatabase() override;
    PalmDatabase(const PalmDatabase&) = delete;
    PalmDatabase& operator=(const PalmDatabase&) = delete;

    // Destroys every record; no record is current afterwards.
    virtual void clear();
    static constexpr unsigned kMaxRecords = 0xFFFF;

    // Writes header, record list, two gap bytes, app-info bytes and records.
    // Refuses, writing nothing, a database with an empty name, a type of 0,
    // a creator of 0 or more than kMaxRecords records. False at the first byte the stream refuses; bytes
    // already written stay. The app-info offset is written as 0 when there
    // are no app-info bytes and as 80 + 8 n when there are (and stored back
    // into the field), so it always points at the block as written.
    virtual bool write(OutputStream& stream);
    // Replaces the whole database with one read from the stream. False on a
    // short header, a non-zero sort-info offset, a short record list, data
    // offsets beyond the end of the input, an app-info block that does not fit
    // before the first record, or a record other than the last cut short by
    // the end of the input; the database may then hold a partial record list,
    // which callers discard. The last record takes everything up to the end.
    virtual bool read(InputStream& stream);
    // Why the last read answered false; None after a successful one.
    ReadFault readFault() const { return readFault_; }
    virtual unsigned recordCount() const;
    // The record at index; index < recordCount().
    virtual PalmRecord& record(unsigned index);
    // Appends an empty record and makes it current; null when none can be made.
    virtual PalmRecord* newRecord(std::uint8_t attribute, std::uint32_t uniqueId);
    // False for an index at or beyond recordCount(); otherwise removes and
    // destroys the record (clearing the current record if it was that one).
    virtual bool deleteRecord(unsigned index);
    // Appends to the current record: the byte, or -1 when none is current.
    virtual int putByte(int byte);
    virtual bool readAppInfo(InputStream& stream, std::vector<std::uint32_t>& offsets);
    virtual bool readRecordList(InputStream& stream, std::vector<std::uint32_t>& offsets);
    virtual bool readRecords(InputStream& stream, std::vector<std::uint32_t>& offsets);

    std::vector<std::uint8_t>& appInfo() { return appInfo_; }
    PalmRecord* currentRecord() const { return current_; }

protected:
    // Inserts an owned record at index (<= recordCount()) and makes it current.
    PalmRecord* insertRecord(unsigned index, std::unique_ptr<PalmRecord> record);
    // Puts record in the place of the one at index, destroying the old one.
    void replaceRecord(unsigned index, std::unique_ptr<PalmRecord> record);
    // Removes and destroys the record at index without any bookkeeping.
    void removeRecord(unsigned index);
    void setCurrentRecord(PalmRecord* record) { current_ = record; }
    // Records why read is about to answer false; returns false for it.
    bool readFails(ReadFault fault) {
        readFault_ = fault;
        return false;
    }

private:
    std::vector<std::unique_ptr<PalmRecord>> records_;
    std::vector<std::uint8_t> appInfo_;
    PalmRecord* current_ = nullptr;
    ReadFault readFault_ = ReadFault::None;
};

}  // namespace rtfqdoc
