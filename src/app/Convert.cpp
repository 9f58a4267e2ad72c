#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/Drivers.h"
#include "app/ErrorCode.h"
#include "app/FileDates.h"
#include "doc/RichDocBuilder.h"
#include "io/FileInputStream.h"
#include "io/PushbackReader.h"
#include "io/ReplacingFile.h"
#include "pdb/DocDatabase.h"
#include "pdb/DocOutputStream.h"
#include "richdoc/RichDocFormat.h"
#include "rtf/reader/RtfImporter.h"

namespace rtfqdoc {

namespace {
constexpr std::uint32_t kRecordSize = 4096;
constexpr std::uintmax_t kTextReserveLimit = 64u << 20;
}  // namespace

bool isRtfFile(const char* path) {
    std::FILE* file = std::fopen(path, "r");
    if (!file) return false;
    // Zeroed one byte beyond what is read, so the search ends at the bytes
    // read or at the first zero byte among them.
    char head[10] = {};
    std::size_t read = std::fread(head, 1, 9, file);
    std::fclose(file);
    return read >= 4 && std::strstr(head, "\\rtf") != nullptr;
}

bool convert(const char* inputPath, const char* outputPath, const char* title, bool compress,
             bool keepStyleSheet, bool keepPictures) {
    // An input that cannot be opened is a failure, not a file to skip: only
    // a file we could read and found not to be RTF is passed over silently.
    FileInputStream input;
    if (!input.open(inputPath)) {
        errorCode = kCannotOpen;
        return false;
    }
    if (!isRtfFile(inputPath)) return true;

    DocDatabase database(title, kRecordSize);
    database.header()->version = richdoc::kVersionUncompressed;
    DocOutputStream stream(database);
    database.newRecord(0, 0);
    RichDocBuilder builder(&stream);
    // Text is taken from the input's bytes, so the input's size bounds it.
    // Capped so that a huge input of mostly pictures asks for no more
    // address space than a large text could need.
    std::error_code sizeError;
    const std::uintmax_t inputSize = std::filesystem::file_size(inputPath, sizeError);
    if (!sizeError) builder.reserveText(static_cast<std::size_t>(std::min<std::uintmax_t>(inputSize, kTextReserveLimit)));
    PushbackReader reader(input);
    RtfImporter importer(&reader, &builder, keepStyleSheet, keepPictures);
    if (!importer.Read()) {
        errorCode = kRtfFailed;
        return false;
    }

    // The document goes to a temporary file beside the target that replaces
    // it only once written whole: a failure leaves no partial file and an
    // existing file at the path untouched.
    ReplacingFile output;
    if (!output.open(outputPath)) {
        errorCode = kCannotOpen;
        return false;
    }
    if (compress && !database.compressText()) {
        errorCode = kCompressFailed;
        return false;
    }
    FileDates dates;
    if (readFileDates(inputPath, dates)) {
        database.creationDate = dates.created;
        database.modificationDate = dates.modified;
    }
    database.type = richdoc::kType;
    database.creator = richdoc::kCreator;
    if (!database.write(output.stream()) || !output.commit()) {
        errorCode = kWriteFailed;
        return false;
    }
    errorCode = kSuccess;
    return true;
}

}  // namespace rtfqdoc
