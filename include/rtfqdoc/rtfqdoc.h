#pragma once
// rtfqdoc: Rich Text Format to and from the Quillon rich document, a Palm OS
// database (PDB) format for formatted text.
//
// Three jobs, each over bytes in memory and over the library's streams:
//
//   convert   RTF            -> rich document (a Palm database)
//   decode    Palm text database (rich document or plain PalmDOC) -> RTF
//   compress  PalmDOC database -> the same database, text records compressed
//
// and a look inside a database (info) that writes nothing.
//
// Every job returns a Result and never throws: running out of memory ends it
// with Status::OutOfMemory. The library holds no process-wide state, creates
// no thread on its own, installs no signal handler and leaves the allocator
// as it is: jobs may run in several threads at once, each with its own
// arguments. Given the same input and options, a job gives the same bytes
// in every process and on every machine.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rtfqdoc {

class InputStream;   // io/InputStream.h
class OutputStream;  // io/OutputStream.h
class WorkerPool;    // pdb/WorkerPool.h, installed as rtfqdoc/WorkerPool.h

// What happened. The numbers are the command line's exit statuses, so that
// a program can exit with one; NotRtf is not one (the command line exits
// with 0 for it).
enum class Status : int {
    Success = 0,
    CannotOpen = 2,      // an output target could not be opened
    BadDatabase = 3,     // not a readable Palm database, or another kind of book
    WriteFailed = 4,     // writing failed, the document outgrew a database,
                         // an invalid rich document, an empty title
    RtfFailed = 5,       // the RTF reader refused the input (see offset)
    CompressFailed = 6,  // text records that do not compress or decompress
    OutOfMemory = 7,
    NotRtf = 8,          // convert: no "\rtf" in the first nine bytes; nothing written
};

// Which file a failure is about: the input the job reads, or the output it
// writes (one that cannot be opened or written, or an empty title, which
// cannot name it).
enum class Subject : unsigned char { Input, Output };

// A job's outcome, modelled on pugixml's xml_parse_result. Beside the status
// and the words, the details a program needs to say more: which file, the
// system's error number, the record and the byte where it stopped.
struct Result {
    Status status = Status::Success;
    // The reason in words, without a file name ("RTF refused at byte 1840:
    // ...", "record 3 does not decompress", the system's own words for a
    // system error): the command line prints it after the file's name. On
    // success empty, or what was found to need no work ("already
    // compressed").
    std::string message;
    // RtfFailed: the byte offset in the RTF input where the reader stopped.
    // 0 otherwise.
    std::uint64_t offset = 0;
    Subject subject = Subject::Input;
    // The system's error number (errno) of a read of the input, or of an
    // open or a write of the output, that failed; 0 when none did or the
    // failure left no number.
    int systemError = 0;
    // CompressFailed: the first text record that does not decompress; 0
    // when none is known.
    unsigned record = 0;

    // True for Success only: NotRtf is no failure of the library, but no
    // document came out either.
    explicit operator bool() const noexcept { return status == Status::Success; }
};

// Palm dates count seconds since 1 January 1904.
constexpr std::uint32_t palmDate(std::int64_t unixSeconds) {
    return static_cast<std::uint32_t>(unixSeconds) + 2082844800u;
}

struct ConvertOptions {
    // The database name: UTF-8, converted to code page 1252 ('?' for what it
    // cannot hold) and cut to 31 bytes. An empty title fails (WriteFailed).
    std::string title;
    bool compress = true;         // false: body records stored uncompressed
    bool keepStyleSheet = false;  // the command line's -ps
    bool keepPictures = false;    // the command line's -pp
    // Palm dates of the document; when absent, the time of the conversion.
    std::optional<std::uint32_t> created;
    std::optional<std::uint32_t> modified;
    // Compresses the records on these workers; none: on the calling thread.
    WorkerPool* workers = nullptr;
};

struct DecodeOptions {
    // Decompresses the records on these workers; none: on the calling thread.
    WorkerPool* workers = nullptr;
};

struct CompressOptions {
    // Dates to give the compressed database. When absent it keeps its own
    // creation date, and takes the output target's modification date
    // (OutputTarget::openedDates) if it has one, else keeps its own.
    std::optional<std::uint32_t> created;
    std::optional<std::uint32_t> modified;
    WorkerPool* workers = nullptr;
};

// Where a streamed job writes: opened only once the job knows it will write,
// so that a job that fails early (or has nothing to do) never opens it.
class OutputTarget {
public:
    virtual ~OutputTarget() = default;
    // The stream to write to, or null when it cannot be opened (the job then
    // ends with whyNotOpened()). Called at most once per job.
    virtual OutputStream* open() = 0;
    // The failure a null open() ends the job with: CannotOpen about the
    // output, with the reason where the target knows it.
    virtual Result whyNotOpened() {
        Result result;
        result.status = Status::CannotOpen;
        result.message = "cannot be opened";
        result.subject = Subject::Output;
        return result;
    }
    // The Palm dates of what open() opened, for compress, which dates a
    // database it rewrites by its new file. False (the default): none.
    virtual bool openedDates(std::uint32_t& created, std::uint32_t& modified) {
        (void)created;
        (void)modified;
        return false;
    }
};

// The stream forms tell a read error from the end of the input by asking the
// input's failed() once they have read it: an input cut short by an error
// ends the job (RtfFailed for RTF, BadDatabase for a database, with the
// system's error number) with nothing written, never with a shorter
// document. A write the output's stream reports failed ends it with
// WriteFailed, with the stream's error().

// Convert: RTF bytes to a rich document. On Success, pdb holds the database
// file; on any other status it is left empty.
Result convert(std::span<const std::uint8_t> rtf, std::vector<std::uint8_t>& pdb, const ConvertOptions& options);
// The same reading rtf and writing to output. On failure output may hold part
// of the database; a file behind it is the caller's to discard.
Result convert(InputStream& rtf, OutputTarget& output, const ConvertOptions& options);

// Decode: a Palm text database to RTF. A rich document is decoded item by
// item; a plain PalmDOC text database becomes one paragraph per line, or is
// copied out unchanged when its text already is RTF. A rich document with an
// invalid item fails with WriteFailed, and rtf then holds the RTF written up
// to that item, closed (the stream form leaves it in output as well).
Result decode(std::span<const std::uint8_t> pdb, std::vector<std::uint8_t>& rtf, const DecodeOptions& options = {});
Result decode(InputStream& pdb, OutputTarget& output, const DecodeOptions& options = {});

// Compress: a PalmDOC database (plain or rich document) with its text
// records compressed. Every other record is carried over byte for byte. A
// database that is compressed already is left alone: the in-memory form
// gives back its bytes, the stream form never opens output. BadDatabase also
// when record 0 does not say which records are text.
Result compress(std::span<const std::uint8_t> pdb, std::vector<std::uint8_t>& compressed,
                const CompressOptions& options = {});
Result compress(InputStream& pdb, OutputTarget& output, const CompressOptions& options = {});

// Info: what a Palm database holds, as the command line's -i tells it (the
// name, type and creator, dates, records, compression, text length; for a
// rich document its paragraphs, runs, fonts, colours, pictures, style sheet
// and document information; the bookmarks). Writes no file.
struct InfoOptions {
    // One JSON object on one line (-i --json), text as UTF-8, dates in ISO
    // 8601; else a line with the file name, then one "  label  value" line
    // per fact, for people.
    bool json = false;
    // The name the facts are given under (UTF-8).
    std::string file;
};

// Fills facts with what could be read. Success when the whole database was
// read; otherwise the status decode would end with on the same bytes and the
// reason, which facts also give (a last "stopped" line, or "ok": false and
// "error") after the facts found before it.
Result info(std::span<const std::uint8_t> pdb, std::string& facts, const InfoOptions& options = {});
Result info(InputStream& pdb, std::string& facts, const InfoOptions& options = {});

}  // namespace rtfqdoc
