// Throughput of the rich-document decoder: the item walk alone, and the
// whole decode into RTF, over a 1 MiB document cut into 4096-byte records as
// the text database hands them out. Figures are RTF bytes written (item
// bytes read for the walk alone).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "doc/RichDocFormat.h"
#include "io/FileOutputStream.h"
#include "io/MemoryStreams.h"
#include "io/PushbackReader.h"
#include "richdoc/RichDocExporter.h"
#include "richdoc/RichDocReader.h"
#include "rtf/writer/RtfWriter.h"

namespace {

using namespace rtfqdoc;

constexpr std::size_t kTextSize = 1 << 20;
constexpr std::size_t kRecordSize = 4096;

// Counts the bytes and throws them away, so a decode costs nothing for its sink and still reports
// its output size.
class CountingOutputStream : public OutputStream {
public:
    int putByte(int byte) override {
        ++count;
        // Gives the byte back as 0..255: −1 returns 255.
        return byte & 0xFF;
    }
    int writeBytes(const void*, unsigned length) override {
        count += length;
        return static_cast<int>(length);
    }
    int flush() override { return 0; }
    std::size_t count = 0;
};

void putWord(std::string& out, std::size_t value) {
    // Writes the value as two bytes, high byte first: 12 becomes 0x00 0x0C, and a value above
    // 65535 keeps only its low 16 bits.
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xFF);
}

// Paragraphs of five runs in alternating formats, mostly plain text with a
// few characters that need escaping.
std::string sampleItems() {
    static const std::string kTexts[] = {
        "The quick brown fox jumps over the lazy dog. ",
        "Curly \x93quotes\x94 and {braces} and a back\\slash, ",
        "caf\xe9 na\xefve \x96 en dash \x97 em dash, ",
        "\tindented after a tab, then plain words for a while longer. ",
        "A somewhat longer run of ordinary prose that needs no escaping at all, as most text does. ",
    };
    std::string items = "\x03";
    putWord(items, 12);
    // The explicit length of 12 matches the word written before it and keeps both embedded nulls,
    // which a plain literal would stop at.
    items += std::string("Arial\0Times\0", 12);
    std::size_t text = 0;
    // Paragraphs are added until the run texts total at least 1 MiB; the item string comes out
    // longer, because every paragraph and every run adds bytes of its own.
    for (int paragraph = 0; text < kTextSize; ++paragraph) {
        items += '\x05';
        // The explicit length keeps the nulls in these 12 bytes.
        items += std::string("\x00\x06\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
        for (int run = 0; run < 5; ++run) {
            // Adding the paragraph number shifts the texts along by one each paragraph, so
            // paragraph 1 begins with the second text and paragraph 5 with the first again.
            const std::string& runText = kTexts[(paragraph + run) % 5];
            items += '\x01';
            putWord(items, runText.size());
            // Across the five runs this byte goes 0, 1, 0, 1, 0, and the one written three bytes
            // later goes 0, 1, 2, 3, 0.
            items += static_cast<char>(run & 1);
            items += '\x18';
            items += static_cast<char>(run);
            items += static_cast<char>(run & 3);
            items += runText;
            text += runText.size();
        }
    }
    return items;
}

void BM_WalkItems(benchmark::State& state) {
    const std::string items = sampleItems();
    for (auto _ : state) {
        // Built anew each iteration so that every walk starts from the first item byte.
        MemoryInputStream input(items, kRecordSize);
        PushbackReader source(input);
        RichDocReader reader(&source);
        benchmark::DoNotOptimize(reader.Read());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * items.size()));
}
BENCHMARK(BM_WalkItems);

void decode(const std::string& items, OutputStream& out) {
    MemoryInputStream input(items, kRecordSize);
    PushbackReader source(input);
    RtfWriter writer(&out, true);
    RichDocExporter exporter(&source, &writer);
    benchmark::DoNotOptimize(exporter.Read());
}

void BM_DecodeToRtf(benchmark::State& state) {
    const std::string items = sampleItems();
    // Holds the count from the last pass, which the throughput figure then applies to every
    // iteration.
    std::size_t written = 0;
    for (auto _ : state) {
        CountingOutputStream out;
        decode(items, out);
        written = out.count;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
    // The RTF size of a single decode, reported next to the throughput.
    state.counters["rtf_bytes"] = static_cast<double>(written);
}
BENCHMARK(BM_DecodeToRtf);

void BM_DecodeToFile(benchmark::State& state) {
    const std::string items = sampleItems();
    CountingOutputStream counted;
    // One counted decode before timing gives the byte figure, since the file stream does not count
    // what it writes.
    decode(items, counted);
    for (auto _ : state) {
        FileOutputStream out;
        // The file is opened and closed on every iteration, so the open and the close are timed
        // along with the decode.
        out.open("/dev/null");
        decode(items, out);
        out.close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * counted.count));
}
BENCHMARK(BM_DecodeToFile);

}  // namespace
