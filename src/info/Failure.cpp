/*
 * Turns a Failure into words for people. describe() handles, in its switch, the problems whose
 * words carry a detail (a system error, a byte offset, a record or a compression value), and looks
 * the rest up in kProblemWords. Reader causes and database faults have their own tables, reached
 * through rtfReaderReason() and databaseFaultReason(). databaseReadFailure() and
 * outputWriteFailure() build the Failure for two common cases, so callers need not fill its fields
 * themselves.
 */
#include "info/Failure.h"

#include <cerrno>
#include <cstring>

#include "rtf/reader/ReaderError.h"

namespace rtfqdoc {

namespace {

struct ProblemWords {
    Problem problem;
    const char* words;
};

// Problems whose words need no detail. The others are put together in
// describe().
constexpr ProblemWords kProblemWords[] = {
    {Problem::NotRtf, "not RTF (no \\rtf in its first bytes); skipped"},
    {Problem::TextAreaUncertain, "record 0 does not say which records are text; the file is left as it was"},
    {Problem::TextDoesNotCompress,
     "a text record cannot be compressed (empty, or longer than 4096 bytes); the file is left as it was"},
    {Problem::TooManyRecords, "the document outgrows the 65,535 records of a Palm database"},
    {Problem::EmptyTitle, "an empty title cannot name a Palm database"},
    {Problem::InvalidRichDocument, "invalid rich document: an undefined item or an item cut short"},
    {Problem::OutputIsInput, "is the input file; it is never replaced by its own conversion"},
    {Problem::ChangedMeanwhile,
     "changed by another program while it was compressed; that program's file is kept as it is"},
    {Problem::CannotOpen, "cannot be opened"},
    {Problem::OutputFailed, "could not be written"},
    {Problem::OutOfMemory, "out of memory"},
};

struct ReaderWords {
    ReaderError cause;
    const char* words;
};

// Every cause of the reader's that stops it, each in its own words.
constexpr ReaderWords kReaderWords[] = {
    {ReaderError::UnopenedGroupClosed, "a closing brace with no group open (unbalanced braces)"},
    {ReaderError::GroupsLeftOpen, "the file ends with groups still open (unbalanced braces)"},
    {ReaderError::MalformedPropertyRow, "a malformed property table row"},
    {ReaderError::BinWithoutParameter, "\\bin without a byte count"},
    {ReaderError::FontNameTooLong, "a font name over 255 characters"},
    {ReaderError::CaptureTooLarge, "a picture, style sheet or other group kept whole that is over 2 GB"},
    {ReaderError::TextRefused, "the document being written refused the text"},
    {ReaderError::ParagraphRefused, "the document being written refused a paragraph"},
    {ReaderError::UnreadableControlWord, "a control word cut off at the end of the file"},
    {ReaderError::BinDataMissing, "\\bin data missing (the file ends first, or the byte count is negative)"},
    {ReaderError::FontTableSyntax, "a broken font table (an entry without its \\f number, or a stray character)"},
    {ReaderError::ColorTableSyntax, "a broken colour table (an entry without all of red, green and blue)"},
    {ReaderError::EndInsideFontTable, "the file ends inside the font table"},
    {ReaderError::EndInsideColorTable, "the file ends inside the colour table"},
    {ReaderError::EndInsideDestination,
     "the file ends inside a picture, the style sheet, the document information or another group read whole"},
};

// One reader code and the words for every cause that reports it.
struct CodeWords {
    int code;
    const char* words;
};

// A code that stands for several causes, when only the code is known.
constexpr CodeWords kSharedCodeWords[] = {
    {readerCode(ReaderError::FontNameTooLong), "a font name over 255 characters, or a group over 2 GB"},
    {readerCode(ReaderError::FontTableSyntax),
     "a broken font or colour table, a control word cut off at the end, or \\bin data missing"},
    {readerCode(ReaderError::EndInsideDestination),
     "the file ends inside the font table, the colour table or another group read whole"},
};

struct FaultWords {
    PalmDatabase::ReadFault fault;
    const char* words;
};

using Fault = PalmDatabase::ReadFault;
// ReadFault::None has no entry and falls to the fallback words below.
constexpr FaultWords kFaultWords[] = {
    {Fault::HeaderCut, "not a Palm database (shorter than its 78-byte header)"},
    {Fault::SortInfo, "not a Palm database"},
    {Fault::RecordListCut, "damaged Palm database: the record list is cut short"},
    {Fault::RecordDataMissing, "damaged Palm database: a record lies beyond the end of the file"},
    {Fault::AppInfoOverlaps, "damaged Palm database: its app-info block runs into the first record"},
    {Fault::NoRecords, "not a text database: it holds no records"},
    {Fault::HeaderRecordCut, "not a text database: record 0 is too short for a text database header"},
    {Fault::UnknownCompression, "unknown compression"},
};

}  // namespace

const char* rtfReaderReason(int code, ReaderError cause) {
    // A cause's own words are used only when the cause agrees with the code, so a cause left over
    // from another failure cannot name this one.
    if (cause != ReaderError::None && readerCode(cause) == code)
        for (const ReaderWords& entry : kReaderWords)
            if (entry.cause == cause) return entry.words;
    // Shared codes are checked before single entries, so a bare code does not pick whichever of
    // its causes happens to be listed first.
    for (const CodeWords& entry : kSharedCodeWords)
        if (entry.code == code) return entry.words;
    // A code that no shared entry covers takes the first reader entry with that code.
    for (const ReaderWords& entry : kReaderWords)
        if (readerCode(entry.cause) == code) return entry.words;
    return "the reader stopped";
}

const char* databaseFaultReason(PalmDatabase::ReadFault fault) {
    for (const FaultWords& entry : kFaultWords)
        if (entry.fault == fault) return entry.words;
    return "not a readable Palm database";
}

Failure databaseReadFailure(PalmDatabase& database) {
    Failure failure;
    failure.problem = Problem::DatabaseRefused;
    failure.fault = database.readFault();
    // A refused record 0 stays the raw record it was read as.
    if (failure.fault == Fault::UnknownCompression) {
        PalmRecord& first = database.record(0);
        if (first.size() >= 2) failure.compression = first.byteAt(1) & 0x0Fu;
    }
    return failure;
}

Failure outputWriteFailure(int streamError) {
    // A stream-recorded error wins over errno. errno helps only if the caller cleared it before
    // the write; otherwise an older error would be reported.
    const int error = streamError != 0 ? streamError : errno;
    return {.problem = error != 0 ? Problem::SystemError : Problem::OutputFailed,
            .subject = Failure::Subject::Output,
            .systemError = error};
}

std::string describe(const Failure& failure) {
    switch (failure.problem) {
        case Problem::None: return "no failure";
        // strerror gives the system's own words for the stored error number.
        case Problem::SystemError: return std::strerror(failure.systemError);
        case Problem::ReadFailed:
            return std::string("reading failed: ") +
                   (failure.systemError != 0 ? std::strerror(failure.systemError) : "the input ended in an error");
        case Problem::RtfRefused:
            return "RTF refused at byte " + std::to_string(failure.offset) + ": " + rtfReaderReason(failure.readerCode, failure.readerCause);
        case Problem::DatabaseRefused:
            if (failure.fault == Fault::UnknownCompression)
                return "unknown compression " + std::to_string(failure.compression) +
                       " (neither PalmDOC nor a rich document; an eReader or MOBI book is another format)";
            return databaseFaultReason(failure.fault);
        case Problem::RecordDoesNotDecompress:
            // Record 0 here means no single record was named, since text records are numbered from
            // 1.
            if (failure.record == 0) return "the text records do not decompress";
            return "record " + std::to_string(failure.record) + " does not decompress";
        // Problems without details leave the switch for the table lookup below.
        default: break;
    }
    for (const ProblemWords& entry : kProblemWords)
        if (entry.problem == failure.problem) return entry.words;
    // Every Problem enumerator has words either in the switch or in kProblemWords, so only a value
    // outside them reaches this.
    return "failed";
}

}  // namespace rtfqdoc
