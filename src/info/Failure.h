#pragma once
#include <cstdint>
#include <string>

#include "pdb/PalmDatabase.h"
#include "rtf/reader/ReaderError.h"

namespace rtfqdoc {

// What went wrong, in enough detail for a person to find it: the system's
// error number, the record, the byte where a reader stopped. Whoever meets
// the failure fills it in; describe() turns it into words. The exit status
// is the caller's business: one problem can end a run with different
// statuses in different modes.
enum class Problem {
    None,
    SystemError,              // systemError holds errno
    NotRtf,                   // not a failure: the file is skipped
    ReadFailed,               // a read of the input failed: systemError
    RtfRefused,               // readerCode, readerCause and offset
    DatabaseRefused,          // fault (and compression for an unknown one)
    TextAreaUncertain,        // -c cannot tell which records are text
    RecordDoesNotDecompress,  // record
    TextDoesNotCompress,
    TooManyRecords,
    EmptyTitle,
    InvalidRichDocument,
    OutputIsInput,
    ChangedMeanwhile,  // -c: another program changed the file while it was worked on
    CannotOpen,    // refused without an error number
    OutputFailed,  // a write failed without an error number
    OutOfMemory,
};

struct Failure {
    enum class Subject { Input, Output };
    Problem problem = Problem::None;
    Subject subject = Subject::Input;  // the file the problem is about
    int systemError = 0;
    PalmDatabase::ReadFault fault = PalmDatabase::ReadFault::None;
    unsigned compression = 0;
    unsigned record = 0;
    int readerCode = 0;
    ReaderError readerCause = ReaderError::None;  // when the reader knows it
    std::uint64_t offset = 0;

    bool failed() const { return problem != Problem::None && problem != Problem::NotRtf; }
};

// The reason in words, without the file name: "record 3 does not
// decompress", "RTF refused at byte 1840: the file ends with groups still
// open (unbalanced braces)", the system's own words for a system error.
std::string describe(const Failure& failure);

// The words for one RTF reader failure (see RtfReader): its cause's own
// when the cause is known and has that code, else those of everything the
// code stands for. And the words for one database read fault.
const char* rtfReaderReason(int code, ReaderError cause = ReaderError::None);
const char* databaseFaultReason(PalmDatabase::ReadFault fault);

// The failure of a write or commit of the output: the system's reason when
// the stream recorded one (streamError) or errno holds one, else a plain
// one. Clear errno before the write.
Failure outputWriteFailure(int streamError);

// The failure a database's failed read left behind, with the compression
// value when that was the reason.
Failure databaseReadFailure(PalmDatabase& database);

}  // namespace rtfqdoc
