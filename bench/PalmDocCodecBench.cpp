// Throughput of the PalmDOC codec on 4096-byte records cut from about 10 MB
// of generated input of each kind, the way a document is stored. With
// RTFQDOC_BENCH_SAMPLES=<folder> in the environment, the inputs are also
// written there as <kind>.txt, so that bench/compare-codec.sh can time other
// compressors on the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pdb/PalmDocCodec.h"
#include "support/GeneratedText.h"

namespace {

using rtfqdoc::palmdocCompress;
using rtfqdoc::palmdocCompressBound;
using rtfqdoc::palmdocDecompress;

// Decimal megabytes: if a generator returns exactly this many bytes, cutting it into 4096-byte
// records gives 2441 full records and a last one of 1664 bytes.
constexpr std::size_t kInputSize = 10 * 1000 * 1000;
constexpr std::size_t kRecordSize = 4096;

using Generator = std::string (*)(std::size_t, std::uint64_t);

// Each kind is generated once per process, found again by its generator's function pointer and
// always called with the same arguments; the kind name is used only for the sample file's name.
const std::string& sample(Generator generate, const char* kind) {
    static std::vector<std::pair<Generator, std::string>> cache;
    for (const auto& [g, text] : cache)
        if (g == generate) return text;
    cache.emplace_back(generate, generate(kInputSize, 1));
    // The sample file is written only when a kind is first generated, and only when the variable
    // is set.
    if (const char* folder = std::getenv("RTFQDOC_BENCH_SAMPLES"))
        std::ofstream(std::string(folder) + "/" + kind + ".txt", std::ios::binary) << cache.back().second;
    return cache.back().second;
}

struct Kind {
    Generator generate;
    const char* name;
};

void compressRecords(benchmark::State& state, Kind kind) {
    const std::string& text = sample(kind.generate, kind.name);
    const auto* input = reinterpret_cast<const std::uint8_t*>(text.data());
    // One buffer, sized by the bound for a full record, is reused by every record, since no record
    // is cut longer than kRecordSize.
    std::vector<std::uint8_t> output(palmdocCompressBound(kRecordSize));
    std::size_t compressed = 0;
    for (auto _ : state) {
        // Reset each iteration, so after the loop it holds the total of a single pass, which the
        // ratio is taken from.
        compressed = 0;
        for (std::size_t at = 0; at < text.size(); at += kRecordSize) {
            // The last record takes whatever remains, for example 10,000,000 − 2441 × 4096 = 1664
            // bytes.
            const std::size_t length = std::min(kRecordSize, text.size() - at);
            compressed += palmdocCompress(input + at, length, output.data());
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // Compressed bytes over input bytes from the last pass: 4,000,000 compressed bytes from
    // 10,000,000 would read 0.4.
    state.counters["ratio"] = static_cast<double>(compressed) / static_cast<double>(text.size());
}

void decompressRecords(benchmark::State& state, Kind kind) {
    const std::string& text = sample(kind.generate, kind.name);
    const auto* input = reinterpret_cast<const std::uint8_t*>(text.data());
    // Every record is compressed before timing starts and trimmed to its compressed length, so
    // decompression gets exactly the bytes a stored record would hold.
    std::vector<std::vector<std::uint8_t>> records;
    for (std::size_t at = 0; at < text.size(); at += kRecordSize) {
        const std::size_t length = std::min(kRecordSize, text.size() - at);
        std::vector<std::uint8_t> record(palmdocCompressBound(length));
        record.resize(palmdocCompress(input + at, length, record.data()));
        records.push_back(std::move(record));
    }
    // One buffer of kRecordSize bytes, the most any record was cut to, receives every record in
    // turn.
    std::vector<std::uint8_t> output(kRecordSize);
    for (auto _ : state) {
        for (const auto& record : records) {
            const std::ptrdiff_t size = palmdocDecompress(record.data(), record.size(), output.data(), kRecordSize);
            // Only the sign of the result is checked; a zero or negative result ends the benchmark
            // at once.
            if (size <= 0) {
                state.SkipWithError("a record did not decompress");
                return;
            }
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

using rtfqdoc::test::englishProse;
using rtfqdoc::test::randomBinary;
using rtfqdoc::test::repetitive;
using rtfqdoc::test::sourceCode;

// Each capture registers one benchmark per kind, named by its middle argument; the Kind carries
// both the generator and the sample file's name.
BENCHMARK_CAPTURE(compressRecords, prose, Kind{englishProse, "prose"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compressRecords, source, Kind{sourceCode, "source"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compressRecords, random_binary, Kind{randomBinary, "random_binary"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compressRecords, repetitive, Kind{repetitive, "repetitive"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decompressRecords, prose, Kind{englishProse, "prose"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decompressRecords, source, Kind{sourceCode, "source"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decompressRecords, random_binary, Kind{randomBinary, "random_binary"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decompressRecords, repetitive, Kind{repetitive, "repetitive"})->Unit(benchmark::kMillisecond);

}  // namespace
