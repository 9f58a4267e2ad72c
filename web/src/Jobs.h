#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The jobs of the WebAssembly module, each over bytes in memory. None
// throws: running out of memory ends a job with status 7.
namespace rtfqdoc::web {

struct JobResult {
    // The command line's exit statuses, and 8 for an input that is not RTF.
    int status = 0;
    std::string message;
    // Where the RTF reader stopped, for status 5.
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> output;
};

struct ConvertRequest {
    std::string title;  // UTF-8
    bool compress = true;
    bool keepStyleSheet = false;
    bool keepPictures = false;
    bool hasDates = false;   // else the time of the conversion
    std::uint32_t created = 0;   // Palm dates: seconds since 1904
    std::uint32_t modified = 0;
};

JobResult convertRtf(std::span<const std::uint8_t> rtf, const ConvertRequest& request);
JobResult decodeDatabase(std::span<const std::uint8_t> pdb);
// A database compressed already comes back as it was, with status 0.
JobResult compressDatabase(std::span<const std::uint8_t> pdb, bool hasDates, std::uint32_t created,
                           std::uint32_t modified);
// The database as an HTML fragment (UTF-8).
JobResult previewDatabase(std::span<const std::uint8_t> pdb);
// The look-inside facts as one JSON object (UTF-8).
JobResult databaseFacts(std::span<const std::uint8_t> pdb);

}  // namespace rtfqdoc::web
