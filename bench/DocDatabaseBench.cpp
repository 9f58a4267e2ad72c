// Throughput of the text database: filling text records through the
// database stream, and writing and reading a whole 1 MiB database, in memory
// and through a file. Compression is left out: the codec has its own numbers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "io/FileInputStream.h"
#include "io/FileOutputStream.h"
#include "io/MemoryStreams.h"
#include "pdb/DocDatabase.h"
#include "pdb/DocOutputStream.h"

namespace {

using namespace rtfqdoc;

// One MiB of text for every benchmark here; the two write-and-read benchmarks count these text
// bytes for throughput, not the size of the file written.
constexpr std::size_t kTextSize = 1 << 20;

std::string sampleText() {
    std::string text;
    while (text.size() < kTextSize) text += "The quick brown fox jumps over the lazy dog.\n";
    // The 45-byte sentence is repeated until the text reaches at least 1 MiB, then cut to exactly
    // 1 MiB, so the last sentence may stop mid-word.
    text.resize(kTextSize);
    return text;
}

void fill(DocDatabase& database, const std::string& text) {
    DocOutputStream stream(database);
    database.newRecord(0, 0);
    // The record is opened before the stream writes, and the whole text goes in one writeBytes
    // call, so the stream's own splitting into records is what gets timed.
    stream.writeBytes(text.data(), static_cast<unsigned>(text.size()));
}

void BM_FillThroughDocOutputStream(benchmark::State& state) {
    const std::string text = sampleText();
    for (auto _ : state) {
        // A fresh database each iteration keeps records from earlier iterations from piling up,
        // and handing recordCount to DoNotOptimize keeps the fill from being optimized away.
        DocDatabase database("Bench", 4096);
        fill(database, text);
        benchmark::DoNotOptimize(database.recordCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FillThroughDocOutputStream);

void BM_WriteAndReadInMemory(benchmark::State& state) {
    // Filled once, outside the loop, so that only the write and the read are timed.
    DocDatabase database("Bench", 4096);
    fill(database, sampleText());
    for (auto _ : state) {
        VectorOutputStream out;
        database.write(out);
        MemoryInputStream in(out.bytes.data(), out.bytes.size());
        DocDatabase back("", 4096);
        benchmark::DoNotOptimize(back.read(in));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextSize));
}
BENCHMARK(BM_WriteAndReadInMemory);

void BM_WriteAndReadFile(benchmark::State& state) {
    DocDatabase database("Bench", 4096);
    fill(database, sampleText());
    char path[] = "/tmp/rtfqdoc-bench-XXXXXX";
    int descriptor = mkstemp(path);
    // If mkstemp cannot create the file, the benchmark returns without running any iteration.
    if (descriptor < 0) return;
    for (auto _ : state) {
        {
            FileOutputStream out;
            // The stream gets a dup of the descriptor, and the inner scope ends that stream before
            // the file is opened again for reading.
            out.attach(fdopen(dup(descriptor), "wb"));
            // A dup shares its file offset with the original, so rewinding here puts the next
            // write back at byte 0 for every iteration.
            std::rewind(out.file());
            database.write(out);
        }
        FileInputStream in;
        in.open(path);
        DocDatabase back("", 4096);
        benchmark::DoNotOptimize(back.read(in));
    }
    // The one file serves every iteration, so it is closed and removed only after the loop.
    close(descriptor);
    std::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextSize));
}
BENCHMARK(BM_WriteAndReadFile);

}  // namespace
