#include "Jobs.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "doc/RichDocFormat.h"
#include "html/writer/HtmlWriter.h"
#include "io/MemoryStreams.h"
#include "io/PushbackReader.h"
#include "pdb/DocDatabase.h"
#include "pdb/DocOutputStream.h"
#include "pdb/PalmHeader.h"
#include "pdb/TextInputStream.h"
#include "richdoc/RichDocBuilder.h"
#include "richdoc/RichDocExporter.h"
#include "rtf/reader/RtfImporter.h"
#include "rtf/writer/RtfWriter.h"
#include "rtf/writer/TextDatabaseRtf.h"

namespace rtfqdoc::web {

namespace {

constexpr int kBadDatabase = 3, kWriteFailed = 4, kRtfFailed = 5, kCompressFailed = 6, kOutOfMemory = 7, kNotRtf = 8;

JobResult failure(int status, const char* message) {
    JobResult result;
    result.status = status;
    result.message = message;
    return result;
}

// The command line's RTF test: "\rtf" in the first nine bytes.
bool startsAsRtf(std::span<const std::uint8_t> rtf) {
    char head[10] = {};
    std::memcpy(head, rtf.data(), rtf.size() < 9 ? rtf.size() : 9);
    return rtf.size() >= 4 && std::strstr(head, "\\rtf") != nullptr;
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
        return failure(kOutOfMemory, "memory ran out");
    }
}

const char* const kNotADatabase = "not a readable Palm database, or another kind of book";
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

}  // namespace

JobResult convertRtf(std::span<const std::uint8_t> rtf, const ConvertRequest& request) {
    return guarded([&] {
        if (!startsAsRtf(rtf)) return failure(kNotRtf, "not RTF: no \\rtf in the first nine bytes");
        MemoryInputStream input(rtf.data(), rtf.size());
        PushbackReader reader(input);
        DocDatabase database(request.title.c_str(), DocHeaderRecord::kRecordSize);
        database.header()->version = richdoc::kVersionUncompressed;
        DocOutputStream stream(database);
        database.newRecord(0, 0);
        RichDocBuilder builder(&stream);
        builder.limitRecords(DocHeaderRecord::kRecordSize, PalmDatabase::kMaxRecords - 1);
        RtfImporter importer(&reader, &builder, request.keepStyleSheet, request.keepPictures);
        if (!importer.Read()) {
            return builder.tooLarge() ? failure(kWriteFailed, "the document does not fit the records of a Palm database")
                                      : failure(kRtfFailed, "the RTF reader refused the input");
        }
        if (request.compress && !database.compressText()) return failure(kCompressFailed, "the text records do not compress");
        if (request.hasDates) {
            database.creationDate = request.created;
            database.modificationDate = request.modified;
        }
        database.type = DocDatabase::kRichDocumentType;
        database.creator = DocDatabase::kRichDocumentCreator;
        VectorOutputStream out;
        if (!database.write(out)) return failure(kWriteFailed, "the database could not be written (an empty title?)");
        JobResult result;
        result.output = std::move(out.bytes);
        return result;
    });
}

JobResult decodeDatabase(std::span<const std::uint8_t> pdb) {
    return guarded([&] {
        DocDatabase database("", DocHeaderRecord::kRecordSize);
        if (!readDatabase(pdb, database)) return failure(kBadDatabase, kNotADatabase);
        if (!database.decompressText()) return failure(kCompressFailed, kDamagedText);
        VectorOutputStream out;
        bool ok;
        if (database.isRichDocument()) {
            TextInputStream text(database);
            PushbackReader source(text);
            RtfWriter writer(&out, true);
            RichDocExporter exporter(&source, &writer);
            ok = exporter.Read();
        } else {
            ok = exportTextRtf(database, out);
        }
        if (!ok) return failure(kWriteFailed, "the rich document holds an invalid item");
        JobResult result;
        result.output = std::move(out.bytes);
        return result;
    });
}

JobResult compressDatabase(std::span<const std::uint8_t> pdb, bool hasDates, std::uint32_t created,
                           std::uint32_t modified) {
    return guarded([&] {
        DocDatabase database("", DocHeaderRecord::kRecordSize);
        if (!readDatabase(pdb, database)) return failure(kBadDatabase, kNotADatabase);
        JobResult result;
        if (database.header()->compressed()) {
            result.message = "already compressed";
            result.output.assign(pdb.begin(), pdb.end());
            return result;
        }
        if (!database.decompressRecords()) return failure(kCompressFailed, kDamagedText);
        if (!database.textAreaIsCertain())
            return failure(kBadDatabase, "record 0 does not say which records are text");
        if (!database.compressText()) return failure(kCompressFailed, "the text records do not compress");
        // As the command line dates the file it writes: now, unless told.
        const std::uint32_t now = static_cast<std::uint32_t>(std::time(nullptr)) + kPalmEpochOffset;
        database.creationDate = hasDates ? created : now;
        database.modificationDate = hasDates ? modified : now;
        VectorOutputStream out;
        if (!database.write(out)) return failure(kWriteFailed, "the database could not be written");
        result.output = std::move(out.bytes);
        return result;
    });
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
