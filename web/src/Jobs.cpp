#include "Jobs.h"

#include <rtfqdoc/rtfqdoc.h>

#include <cstring>
#include <ctime>
#include <new>

#include "doc/RichDocFormat.h"
#include "html/writer/HtmlWriter.h"
#include "io/MemoryStreams.h"
#include "io/PushbackReader.h"
#include "pdb/DocDatabase.h"
#include "pdb/PalmHeader.h"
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

void appendJsonString(std::string& json, const std::uint8_t* text, std::size_t length) {
    static constexpr char kHex[] = "0123456789abcdef";
    json.push_back('"');
    for (std::size_t i = 0; i < length && text[i]; ++i) {
        const std::uint8_t b = text[i];
        if (b == '"' || b == '\\') {
            json.push_back('\\');
            json.push_back(static_cast<char>(b));
        } else if (b < 0x20 || b >= 0x80) {
            // Code page 1252 is left to the page; \u00XX keeps the bytes.
            json += "\\u00";
            json.push_back(kHex[b >> 4]);
            json.push_back(kHex[b & 0xF]);
        } else {
            json.push_back(static_cast<char>(b));
        }
    }
    json.push_back('"');
}

std::string fourChars(std::uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text.push_back(static_cast<char>((code >> shift) & 0xFF));
    return text;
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
        DocDatabase database("", DocHeaderRecord::kRecordSize);
        if (!readDatabase(pdb, database)) return failure(kBadDatabase, kNotADatabase);
        std::string json = "{\"name\":";
        appendJsonString(json, database.name, PalmHeader::kNameSize);
        json += ",\"type\":";
        const std::string type = fourChars(database.type), creator = fourChars(database.creator);
        appendJsonString(json, reinterpret_cast<const std::uint8_t*>(type.data()), type.size());
        json += ",\"creator\":";
        appendJsonString(json, reinterpret_cast<const std::uint8_t*>(creator.data()), creator.size());
        json += ",\"created\":" + std::to_string(database.creationDate);
        json += ",\"modified\":" + std::to_string(database.modificationDate);
        json += ",\"records\":" + std::to_string(database.recordCount());
        json += ",\"compression\":" + std::to_string(database.header()->version);
        json += ",\"richDocument\":";
        json += database.isRichDocument() ? "true" : "false";
        json += "}";
        JobResult result;
        result.output.assign(json.begin(), json.end());
        return result;
    });
}

}  // namespace rtfqdoc::web
