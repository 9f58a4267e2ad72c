#include <cstring>
#include <string>

#include <rtfqdoc/rtfqdoc.h>

#include "api/Jobs.h"
#include "doc/RichDocFormat.h"
#include "info/Failure.h"
#include "io/PushbackReader.h"
#include "pdb/DocDatabase.h"
#include "pdb/DocOutputStream.h"
#include "richdoc/RichDocBuilder.h"
#include "rtf/reader/RtfImporter.h"

namespace rtfqdoc {

namespace {
// "\rtf" among the first nine bytes, read into a zeroed ten-byte buffer: the
// search stops at a zero byte, so it never runs past the bytes read. The
// bytes taken are given back, so nothing has to seek and a pipe loses
// nothing.
bool startsAsRtf(PushbackReader& reader) {
    char head[10] = {};
    int taken = 0;
    for (int byte; taken < 9 && (byte = reader.next()) >= 0; ++taken) head[taken] = static_cast<char>(byte);
    for (int i = taken - 1; i >= 0; --i) reader.pushBack(static_cast<unsigned char>(head[i]));
    return taken >= 4 && std::strstr(head, "\\rtf") != nullptr;
}

// In the command line's words, from the one table that names each reader
// failure.
Result rtfRefused(const RtfImporter& importer, std::uint64_t offset) {
    Result result = failure(Status::RtfFailed, "", offset);
    result.message = describe(Failure{.problem = Problem::RtfRefused,
                                      .readerCode = importer.errorCode(),
                                      .readerCause = importer.failureCause(),
                                      .offset = offset});
    return result;
}
}  // namespace

Result convert(InputStream& rtf, OutputTarget& output, const ConvertOptions& options) {
    return guarded([&]() -> Result {
        PushbackReader reader(rtf);
        if (!startsAsRtf(reader)) return failure(Status::NotRtf, "not RTF: no \\rtf in the first nine bytes");

        DocDatabase database(options.title.c_str(), DocHeaderRecord::kRecordSize);
        database.useWorkers(options.workers);
        database.header()->version = richdoc::kVersionUncompressed;
        DocOutputStream stream(database);
        database.newRecord(0, 0);
        RichDocBuilder builder(&stream);
        // Record 0 is the database's header: the document has one record
        // fewer. A document that outgrows them stops the import as soon as
        // it does.
        builder.limitRecords(DocHeaderRecord::kRecordSize, PalmDatabase::kMaxRecords - 1);
        RtfImporter importer(&reader, &builder, options.keepStyleSheet, options.keepPictures);
        if (!importer.Read()) {
            if (builder.tooLarge())
                return failure(Status::WriteFailed, "the document does not fit the 65,535 records of a Palm database");
            return rtfRefused(importer, reader.offset());
        }

        OutputStream* out = output.open();
        if (!out) return failure(Status::CannotOpen, "the output cannot be opened");
        if (options.compress && !database.compressText())
            return failure(Status::CompressFailed, "the text records do not compress");
        if (options.created) database.creationDate = *options.created;
        if (options.modified) database.modificationDate = *options.modified;
        database.type = DocDatabase::kRichDocumentType;
        database.creator = DocDatabase::kRichDocumentCreator;
        if (database.name[0] == 0) return failure(Status::WriteFailed, "the title is empty");
        if (!database.write(*out)) return failure(Status::WriteFailed, "writing the database failed");
        return Result{};
    });
}

Result convert(std::span<const std::uint8_t> rtf, std::vector<std::uint8_t>& pdb, const ConvertOptions& options) {
    VectorTarget target(pdb);
    MemoryInputStream input(rtf.data(), rtf.size());
    Result result = convert(input, target, options);
    target.finish(result.status == Status::Success);
    return result;
}

}  // namespace rtfqdoc
