// The C interface the JavaScript wrapper (web/rtfqdoc.js) calls. The module
// runs one job at a time on one thread, so the last job's result waits in
// one slot until the wrapper has copied it out and released it.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <span>

#include "Jobs.h"

namespace {

rtfqdoc::web::JobResult lastResult;

int keep(rtfqdoc::web::JobResult result) {
    lastResult = std::move(result);
    return lastResult.status;
}

std::span<const std::uint8_t> bytes(const std::uint8_t* data, std::uint32_t size) { return {data, size}; }

}  // namespace

extern "C" {

// flags: 1 compress, 2 keep the style sheet, 4 keep pictures, 8 the dates
// given (Palm seconds since 1904) instead of now.
EMSCRIPTEN_KEEPALIVE int rq_convert(const std::uint8_t* rtf, std::uint32_t size, const char* title, int flags,
                                    std::uint32_t created, std::uint32_t modified) {
    rtfqdoc::web::ConvertRequest request;
    request.title = title;
    request.compress = flags & 1;
    request.keepStyleSheet = flags & 2;
    request.keepPictures = flags & 4;
    request.hasDates = flags & 8;
    request.created = created;
    request.modified = modified;
    return keep(rtfqdoc::web::convertRtf(bytes(rtf, size), request));
}

EMSCRIPTEN_KEEPALIVE int rq_decode(const std::uint8_t* pdb, std::uint32_t size) {
    return keep(rtfqdoc::web::decodeDatabase(bytes(pdb, size)));
}

EMSCRIPTEN_KEEPALIVE int rq_compress(const std::uint8_t* pdb, std::uint32_t size, int hasDates, std::uint32_t created,
                                     std::uint32_t modified) {
    return keep(rtfqdoc::web::compressDatabase(bytes(pdb, size), hasDates != 0, created, modified));
}

EMSCRIPTEN_KEEPALIVE int rq_preview(const std::uint8_t* pdb, std::uint32_t size) {
    return keep(rtfqdoc::web::previewDatabase(bytes(pdb, size)));
}

EMSCRIPTEN_KEEPALIVE int rq_info(const std::uint8_t* pdb, std::uint32_t size) {
    return keep(rtfqdoc::web::databaseFacts(bytes(pdb, size)));
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* rq_output() { return lastResult.output.data(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t rq_output_size() { return static_cast<std::uint32_t>(lastResult.output.size()); }
EMSCRIPTEN_KEEPALIVE const char* rq_message() { return lastResult.message.c_str(); }
// A double carries offsets past 4 GB to JavaScript exactly.
EMSCRIPTEN_KEEPALIVE double rq_offset() { return static_cast<double>(lastResult.offset); }
EMSCRIPTEN_KEEPALIVE void rq_release() { lastResult = {}; }

}  // extern "C"
