// The decode path in process: a database read from memory and exported as
// RTF to /dev/null through the file stream, as the driver writes it. The rich
// documents are the LibreOffice inputs of make-inputs.sh converted in memory
// first; the plain text databases are prose compressed by txt2pdbdoc.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "BenchInputs.h"
#include "api/ExportRtf.h"
#include "doc/RichDocFormat.h"
#include "io/FileOutputStream.h"
#include "io/MemoryStreams.h"
#include "io/PushbackReader.h"
#include "pdb/DocDatabase.h"
#include "pdb/DocOutputStream.h"
#include "richdoc/RichDocBuilder.h"
#include "rtf/reader/RtfImporter.h"

namespace {

using namespace rtfqdoc;

// The converted database file of an RTF document, made once per size.
const std::vector<std::uint8_t>* convertedDocument(benchmark::State& state) {
    static std::map<std::int64_t, std::vector<std::uint8_t>> cache;
    auto found = cache.find(state.range(0));
    if (found != cache.end()) return &found->second;
    const std::string* rtf = bench::libreOfficeRtf(state);
    if (!rtf) return nullptr;
    MemoryInputStream input(rtf->data(), rtf->size(), 65536);
    DocDatabase database("Bench", 4096);
    DocOutputStream stream(database);
    database.header()->version = 5;
    database.newRecord(0, 0);
    RichDocBuilder builder(&stream);
    PushbackReader source(input);
    RtfImporter importer(&source, &builder, false, false);
    VectorOutputStream out;
    database.type = DocDatabase::kRichDocumentType;
    database.creator = DocDatabase::kRichDocumentCreator;
    if (!importer.Read() || !database.compressText() || !database.write(out)) {
        state.SkipWithError("the conversion failed");
        return nullptr;
    }
    return &cache.emplace(state.range(0), std::move(out.bytes)).first->second;
}

// Reads the database and exports it as the decode driver does.
bool decode(const void* data, std::size_t size, OutputStream& out) {
    MemoryInputStream input(data, size, 65536);
    DocDatabase database("", 4096);
    return database.read(input) && exportRtf(database, out) && out.flush() == 0;
}

void run(benchmark::State& state, const void* data, std::size_t size) {
    // Throughput counts the RTF written, the measure of the decode goal.
    VectorOutputStream sized;
    FileOutputStream out;
    if (!decode(data, size, sized) || !out.open("/dev/null")) {
        state.SkipWithError("the decode failed");
        return;
    }
    for (auto _ : state)
        if (!decode(data, size, out)) state.SkipWithError("the decode failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sized.bytes.size()));
}

void BM_DecodeRichDocument(benchmark::State& state) {
    const std::vector<std::uint8_t>* file = convertedDocument(state);
    if (file) run(state, file->data(), file->size());
}
BENCHMARK(BM_DecodeRichDocument)->Apply(bench::allSizes);

void BM_DecodePlainText(benchmark::State& state) {
    const std::string* file = bench::benchInput(state, "text/prose-" + std::to_string(state.range(0)) + "mb.pdb");
    if (file) run(state, file->data(), file->size());
}
BENCHMARK(BM_DecodePlainText)->Apply(bench::allSizes);

}  // namespace
