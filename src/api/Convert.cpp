#include <cerrno>
#include <cstring>
#include <string>

#include <rtfqdoc/rtfqdoc.h>

#include "api/Jobs.h"
#include "doc/RichDocFormat.h"
#include "io/PushbackReader.h"
#include "pdb/DocDatabase.h"
#include "pdb/DocOutputStream.h"
#include "richdoc/RichDocBuilder.h"
#include "rtf/reader/RtfImporter.h"

namespace rtfqdoc {

namespace {
// "\rtf" among the first nine bytes, read into a zeroed ten-byte buffer: the
// search stops at a zero byte, so it never runs past the bytes read. The
// test is made on the input the conversion reads, and the bytes taken are
// given back, so nothing has to seek and a pipe loses nothing.
bool startsAsRtf(PushbackReader& reader) {
    char head[10] = {};
    int taken = 0;
    for (int byte; taken < 9 && (byte = reader.next()) >= 0; ++taken) head[taken] = static_cast<char>(byte);
    for (int i = taken - 1; i >= 0; --i) reader.pushBack(static_cast<unsigned char>(head[i]));
    return taken >= 4 && std::strstr(head, "\\rtf") != nullptr;
}

// A read error is the reader's failure, never an input to pass over or an
// end of the text: the document would silently lack what follows.
Result readFailure(const InputStream& rtf) {
    return failure(Status::RtfFailed, Failure{.problem = Problem::ReadFailed, .systemError = rtf.error()});
}
}  // namespace

Result convert(InputStream& rtf, OutputTarget& output, const ConvertOptions& options) {
    return guarded([&]() -> Result {
        PushbackReader reader(rtf);
        const bool isRtf = startsAsRtf(reader);
        if (rtf.failed()) return readFailure(rtf);
        if (!isRtf) return failure(Status::NotRtf, Failure{.problem = Problem::NotRtf});

        DocDatabase database(options.title.c_str(), DocHeaderRecord::kRecordSize);
        database.useWorkers(options.workers);
        database.header()->version = richdoc::kVersionUncompressed;
        DocOutputStream stream(database);
        database.newRecord(0, 0);
        RichDocBuilder builder(&stream);
        // A document that outgrows the database's records stops the import
        // as soon as it does.
        builder.limitRecords(stream.budget());
        RtfImporter importer(&reader, &builder, options.keepStyleSheet, options.keepPictures);
        const bool imported = importer.Read();
        if (rtf.failed()) return readFailure(rtf);
        if (!imported) {
            if (builder.tooLarge()) return failure(Status::WriteFailed, Failure{.problem = Problem::TooManyRecords});
            return failure(Status::RtfFailed, Failure{.problem = Problem::RtfRefused,
                                                      .readerCode = importer.errorCode(),
                                                      .readerCause = importer.failureCause(),
                                                      .offset = reader.offset()});
        }

        OutputStream* out = output.open();
        if (!out) return output.whyNotOpened();
        if (options.compress && !database.compressText())
            return failure(Status::CompressFailed, Failure{.problem = Problem::TextDoesNotCompress});
        if (options.created) database.creationDate = *options.created;
        if (options.modified) database.modificationDate = *options.modified;
        database.type = DocDatabase::kRichDocumentType;
        database.creator = DocDatabase::kRichDocumentCreator;
        if (database.name[0] == 0)
            return failure(Status::WriteFailed,
                           Failure{.problem = Problem::EmptyTitle, .subject = Failure::Subject::Output});
        errno = 0;
        if (!database.write(*out)) return failure(Status::WriteFailed, writeFailure(*out));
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
