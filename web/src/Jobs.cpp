#include "Jobs.h"

#include <rtfqdoc/rtfqdoc.h>

#include <cstring>
#include <ctime>
#include <new>

#include "doc/RichDocFormat.h"
#include "html/writer/HtmlWriter.h"
#include "info/DatabaseFacts.h"
#include "io/MemoryStreams.h"
#include "io/PushbackReader.h"
#include "pdb/DocDatabase.h"
#include "pdb/TextInputStream.h"
#include "richdoc/RichDocExporter.h"

namespace rtfqdoc::web {

namespace {

// Convert, decode and compress are the library's; the preview and the look
// inside read the database here, with the same statuses.
constexpr int kBadDatabase = 3, kWriteFailed = 4, kCompressFailed = 6, kOutOfMemory = 7;

JobResult failure(int status, const char* message) {
    JobResult result;
    result.status = status;
    result.message = message;
    return result;
}

bool readDatabase(std::span<const std::uint8_t> pdb, DocDatabase& database) {
    MemoryInputStream input(pdb.data(), pdb.size());
    return database.read(input);
}

// Runs a job, turning a failed allocation into its status: nothing of the
// job is left behind, since everything it made was its own.
template <typename Job>
JobResult guarded(Job&& job) {
    try {
        return job();
    } catch (const std::bad_alloc&) {
        return failure(kOutOfMemory, "out of memory");
    }
}

const char* const kNotADatabase = "not a readable Palm text database";
const char* const kDamagedText = "the text records do not decompress";

// A plain text database for the preview: one paragraph per line, a line
// ending in a line feed, a carriage return or both, as the RTF export reads it.
bool previewText(DocDatabase& database, DocumentWriter& writer) {
    const richdoc::ParagraphFormat paragraph{};
    bool ok = writer.BeginDocument() && writer.SetParagraphFormat(paragraph.data());
    bool afterReturn = false;  // a line feed right after a carriage return ends nothing
    const unsigned textRecords = database.textRecordCount();
    for (unsigned index = 1; ok && index <= textRecords && index < database.recordCount(); ++index) {
        const std::vector<std::uint8_t>& bytes = database.record(index).bytes();
        const char* text = reinterpret_cast<const char*>(bytes.data());
        std::size_t start = 0;
        while (ok && start < bytes.size()) {
            if (afterReturn && text[start] == '\n') ++start;
            afterReturn = false;
            std::size_t end = start;
            while (end < bytes.size() && text[end] != '\n' && text[end] != '\r') ++end;
            if (end > start)
                ok = writer.BeginRun(richdoc::kDefaultRunFormat.data(), 0) &&
                     writer.Write(text + start, static_cast<std::uint32_t>(end - start));
            if (ok && end < bytes.size()) {
                afterReturn = text[end] == '\r';
                ok = writer.EndParagraph() && writer.SetParagraphFormat(paragraph.data());
                ++end;
            }
            start = end;
        }
    }
    return writer.EndDocument() && ok;
}

// The library's result as the module's, with the output only on success.
JobResult fromResult(const Result& result, std::vector<std::uint8_t>&& output) {
    JobResult job;
    job.status = static_cast<int>(result.status);
    job.message = result.message;
    job.offset = result.offset;
    if (result) job.output = std::move(output);
    return job;
}

}  // namespace

JobResult convertRtf(std::span<const std::uint8_t> rtf, const ConvertRequest& request) {
    ConvertOptions options;
    options.title = request.title;
    options.compress = request.compress;
    options.keepStyleSheet = request.keepStyleSheet;
    options.keepPictures = request.keepPictures;
    if (request.hasDates) {
        options.created = request.created;
        options.modified = request.modified;
    }
    std::vector<std::uint8_t> pdb;
    const Result result = convert(rtf, pdb, options);
    return fromResult(result, std::move(pdb));
}

JobResult decodeDatabase(std::span<const std::uint8_t> pdb) {
    std::vector<std::uint8_t> rtf;
    const Result result = decode(pdb, rtf);
    return fromResult(result, std::move(rtf));
}

JobResult compressDatabase(std::span<const std::uint8_t> pdb, bool hasDates, std::uint32_t created,
                           std::uint32_t modified) {
    // As the command line dates the file it rewrites: now, unless told.
    const std::uint32_t now = palmDate(static_cast<std::int64_t>(std::time(nullptr)));
    CompressOptions options;
    options.created = hasDates ? created : now;
    options.modified = hasDates ? modified : now;
    std::vector<std::uint8_t> compressed;
    const Result result = compress(pdb, compressed, options);
    return fromResult(result, std::move(compressed));
}

JobResult previewDatabase(std::span<const std::uint8_t> pdb) {
    return guarded([&] {
        DocDatabase database("", DocHeaderRecord::kRecordSize);
        if (!readDatabase(pdb, database)) return failure(kBadDatabase, kNotADatabase);
        if (!database.decompressText()) return failure(kCompressFailed, kDamagedText);
        VectorOutputStream out;
        HtmlWriter writer(&out);
        bool ok;
        if (database.isRichDocument()) {
            TextInputStream text(database);
            PushbackReader source(text);
            RichDocExporter exporter(&source, &writer);
            ok = exporter.Read();
        } else {
            ok = previewText(database, writer);
        }
        JobResult result;
        if (!ok) {
            // What was read before the invalid item is still worth showing.
            result.status = kWriteFailed;
            result.message = "the rich document holds an invalid item";
        }
        result.output = std::move(out.bytes);
        return result;
    });
}

JobResult databaseFacts(std::span<const std::uint8_t> pdb) {
    return guarded([&] {
        DatabaseFacts facts;
        gatherFacts(pdb, facts);
        // A look that stopped part way still tells what it found, with the
        // reason in the facts; only a file without even a header is refused.
        if (facts.reached == DatabaseFacts::Stage::Nothing) return failure(kBadDatabase, kNotADatabase);
        const std::string json = factsAsJson("", facts);
        JobResult result;
        result.output.assign(json.begin(), json.end());
        return result;
    });
}

}  // namespace rtfqdoc::web
