#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/Drivers.h"
#include "app/ExitStatus.h"
#include "app/FileDates.h"
#include "app/ProcessTuning.h"
#include "app/StandardFiles.h"
#include "doc/RichDocFormat.h"
#include "io/FileInputStream.h"
#include "io/PushbackReader.h"
#include "io/ReplacingFile.h"
#include "pdb/DocDatabase.h"
#include "pdb/DocOutputStream.h"
#include "richdoc/RichDocBuilder.h"
#include "rtf/reader/RtfImporter.h"

namespace rtfqdoc {

namespace {
// "\rtf" among the bytes read into a zeroed ten-byte buffer; the search stops
// at a zero byte, so it never runs past the bytes read.
bool holdsRtfMark(const char (&head)[10], std::size_t read) {
    return read >= 4 && std::strstr(head, "\\rtf") != nullptr;
}

// The RTF test, made on the input the conversion reads rather than on its
// path: opening the path again could find the file gone (and pass a
// vanished input over as not RTF) or another file in its place, and on a
// pipe it would swallow the first bytes. The bytes taken are given back, so
// nothing has to seek.
bool startsAsRtf(PushbackReader& reader) {
    char head[10] = {};
    int taken = 0;
    for (int byte; taken < 9 && (byte = reader.next()) >= 0; ++taken) head[taken] = static_cast<char>(byte);
    for (int i = taken - 1; i >= 0; --i) reader.pushBack(static_cast<unsigned char>(head[i]));
    return holdsRtfMark(head, static_cast<std::size_t>(taken));
}
}  // namespace

ExitStatus convert(const char* inputPath, const char* outputPath, const char* title, bool compress,
                   bool keepStyleSheet, bool keepPictures, Failure& failure) {
    // An input that cannot be opened is a failure, not a file to skip: only
    // a file we could read and found not to be RTF is passed over.
    FileInputStream input;
    if (!openInput(input, inputPath, failure)) return ExitStatus::CannotOpen;
    const std::unique_ptr<WorkerPool> workers = startWorkersForInput(input.descriptor());
    PushbackReader reader(input);
    // A read error is the reader's failure, never an input to pass over or
    // an end of the text: the document would silently lack what follows.
    const bool rtf = startsAsRtf(reader);
    if (input.failed()) {
        failure = {.problem = Problem::ReadFailed, .systemError = input.error()};
        return ExitStatus::RtfFailed;
    }
    if (!rtf) {
        failure.problem = Problem::NotRtf;
        return ExitStatus::Success;
    }

    DocDatabase database(title, DocHeaderRecord::kRecordSize);
    database.useWorkers(workers.get());
    database.header()->version = richdoc::kVersionUncompressed;
    DocOutputStream stream(database);
    database.newRecord(0, 0);
    RichDocBuilder builder(&stream);
    // Record 0 is the database's header: the document has one record fewer.
    // A document that outgrows them stops the import as soon as it does.
    builder.limitRecords(DocHeaderRecord::kRecordSize, PalmDatabase::kMaxRecords - 1);
    RtfImporter importer(&reader, &builder, keepStyleSheet, keepPictures);
    const bool imported = importer.Read();
    if (input.failed()) {
        failure = {.problem = Problem::ReadFailed, .systemError = input.error()};
        return ExitStatus::RtfFailed;
    }
    if (!imported) {
        if (builder.tooLarge()) {
            failure.problem = Problem::TooManyRecords;
            return ExitStatus::WriteFailed;
        }
        failure = {.problem = Problem::RtfRefused,
                   .readerCode = importer.errorCode(),
                   .readerCause = importer.failureCause(),
                   .offset = reader.offset()};
        return ExitStatus::RtfFailed;
    }

    // The document goes to a temporary file beside the target that replaces
    // it only once written whole: a failure leaves no partial file and an
    // existing file at the path untouched. An output that is the input
    // itself is refused.
    ReplacingFile output;
    errno = 0;
    if (!output.open(outputPath, input.descriptor())) {
        failure = outputOpenFailure(outputPath, input.descriptor());
        return ExitStatus::CannotOpen;
    }
    if (compress && !database.compressText()) {
        failure.problem = Problem::TextDoesNotCompress;
        return ExitStatus::CompressFailed;
    }
    FileDates dates;
    if (readFileDates(input.descriptor(), dates)) {
        database.creationDate = dates.created;
        database.modificationDate = dates.modified;
    }
    database.type = DocDatabase::kRichDocumentType;
    database.creator = DocDatabase::kRichDocumentCreator;
    // Not synced: the document can be made again from its input, and
    // waiting for the disk would cost as much as converting a megabyte.
    // (Compress in place, which replaces the user's only copy, syncs.)
    if (database.name[0] == 0) {
        failure = {.problem = Problem::EmptyTitle, .subject = Failure::Subject::Output};
        return ExitStatus::WriteFailed;
    }
    errno = 0;
    if (!database.write(output.stream()) || !output.commit(ReplacingFile::Durability::Unsynced)) {
        failure = outputWriteFailure(output.stream().error());
        return ExitStatus::WriteFailed;
    }
    return ExitStatus::Success;
}

}  // namespace rtfqdoc
