// The convert path in process, stage by stage and whole: the RTF import into
// the builder, the builder's output into database records, compression of
// the records and the database written to memory. Inputs are the LibreOffice
// documents of make-inputs.sh from 1 to 60 MB, so time per MB shows whether
// each stage stays linear.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchInputs.h"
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

// A builder that only collects during the import, so that its output can be
// timed on its own.
class CollectingBuilder : public RichDocBuilder {
public:
    using RichDocBuilder::RichDocBuilder;
    bool EndDocument() override { return true; }
    bool writeDocument() { return RichDocBuilder::EndDocument(); }
};

// The driver's objects, in the driver's order.
struct Conversion {
    explicit Conversion(const std::string& rtf)
        : input(rtf.data(), rtf.size(), 65536), database("Bench", 4096), stream(database), builder(&stream),
          source(input), importer(&source, &builder, false, false) {
        database.header()->version = 5;
        database.newRecord(0, 0);
    }
    MemoryInputStream input;
    DocDatabase database;
    DocOutputStream stream;
    CollectingBuilder builder;
    PushbackReader source;
    RtfImporter importer;
};

// What the driver does after the import, the file written to /dev/null.
bool finish(Conversion& conversion, FileOutputStream& out) {
    if (!conversion.builder.writeDocument() || !conversion.database.compressText()) return false;
    conversion.database.type = DocDatabase::kRichDocumentType;
    conversion.database.creator = DocDatabase::kRichDocumentCreator;
    return conversion.database.write(out);
}

void setBytes(benchmark::State& state, const std::string& rtf) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rtf.size()));
}

// Import only: the reader, the importer and the builder collecting.
void BM_ConvertImport(benchmark::State& state) {
    const std::string* rtf = bench::libreOfficeRtf(state);
    if (!rtf) return;
    for (auto _ : state) {
        Conversion conversion(*rtf);
        if (!conversion.importer.Read()) state.SkipWithError("the import failed");
    }
    setBytes(state, *rtf);
}
BENCHMARK(BM_ConvertImport)->Apply(bench::allSizes);

// Times step alone, each iteration on a document freshly imported and then
// brought on by prepare.
template <class Prepare, class Step>
void timeStep(benchmark::State& state, Prepare prepare, Step step, const char* failure) {
    const std::string* rtf = bench::libreOfficeRtf(state);
    if (!rtf) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto conversion = std::make_unique<Conversion>(*rtf);
        conversion->importer.Read();
        prepare(*conversion);
        state.ResumeTiming();
        if (!step(*conversion)) state.SkipWithError(failure);
        state.PauseTiming();
        conversion.reset();
        state.ResumeTiming();
    }
    setBytes(state, *rtf);
}

// The builder's EndDocument over the collected document: items into records.
void BM_ConvertBuilderOutput(benchmark::State& state) {
    timeStep(
        state, [](Conversion&) {}, [](Conversion& c) { return c.builder.writeDocument(); }, "EndDocument failed");
}
BENCHMARK(BM_ConvertBuilderOutput)->Apply(bench::allSizes);

// Compression of the written records.
void BM_ConvertCompress(benchmark::State& state) {
    timeStep(
        state, [](Conversion& c) { c.builder.writeDocument(); },
        [](Conversion& c) { return c.database.compressText(); }, "compression failed");
}
BENCHMARK(BM_ConvertCompress)->Apply(bench::allSizes);

// The whole conversion as the driver runs it.
void BM_ConvertWhole(benchmark::State& state) {
    const std::string* rtf = bench::libreOfficeRtf(state);
    if (!rtf) return;
    FileOutputStream out;
    if (!out.open("/dev/null")) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    for (auto _ : state) {
        Conversion conversion(*rtf);
        if (!conversion.importer.Read() || !finish(conversion, out) || out.flush() != 0)
            state.SkipWithError("the conversion failed");
    }
    setBytes(state, *rtf);
}
BENCHMARK(BM_ConvertWhole)->Apply(bench::allSizes);

}  // namespace
