// The RTF tokenizer and reader alone: a reader that drops every event, over
// the LibreOffice documents held in memory and handed out in 64 KiB chunks
// as the file stream does.
#include <benchmark/benchmark.h>

#include "BenchInputs.h"
#include "io/MemoryStreams.h"
#include "io/PushbackReader.h"
#include "rtf/reader/RtfReader.h"

namespace {

using namespace rtfqdoc;

class NullReader : public RtfReader {
public:
    using RtfReader::RtfReader;
    bool Text(const char*, std::int32_t length) override {
        text += static_cast<std::size_t>(length);
        return true;
    }
    std::size_t text = 0;
};

void BM_RtfReader(benchmark::State& state) {
    const std::string* rtf = bench::libreOfficeRtf(state);
    if (!rtf) return;
    for (auto _ : state) {
        MemoryInputStream input(rtf->data(), rtf->size(), 65536);
        PushbackReader source(input);
        NullReader reader(&source);
        if (!reader.Read()) state.SkipWithError("the reader failed");
        benchmark::DoNotOptimize(reader.text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rtf->size()));
}
BENCHMARK(BM_RtfReader)->Apply(bench::allSizes);

}  // namespace
