// Throughput of the RTF writer as decoding drives it: every run repeats its
// whole character format, every paragraph its whole paragraph format, and
// the text carries the occasional byte that needs an escape.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "doc/RichDocFormat.h"
#include "io/FileOutputStream.h"
#include "io/MemoryStreams.h"
#include "rtf/writer/RtfWriter.h"

namespace {

using namespace rtfqdoc;

// Bytes above 0x7F, braces and a tab sit among plain words, so each run writes some bytes that
// need more than a plain copy; the text is 73 bytes long.
const std::string kText =
    "The quick brown fox jumps over the lazy dog, \x93quoted\x94 and {braced}.\tCaf\xE9 ";

void writeDocument(RtfWriter& writer, int paragraphs) {
    // One paragraph format and three run formats are reused throughout, so every paragraph
    // produces the same output.
    const richdoc::ParagraphFormat paragraph = {0, 6, 20, 0xF6, 0, 0x01, 0, 0x43, 0x02, 0, 0, 0};
    const richdoc::RunFormat runs[] = {{0, 24, 0x00, 0x00}, {1, 20, 0x12, 0x13}, {0, 24, 0x9F, 0x20}};
    writer.BeginDocument();
    writer.BeginFontTable();
    writer.AddFont("Arial");
    writer.AddFont("Times New Roman");
    writer.EndFontTable();
    writer.WriteColorTable(richdoc::kDefaultColorTable.data(), richdoc::kColorTableSize);
    for (int p = 0; p < paragraphs; ++p) {
        // Each of the paragraphs makes its calls in this order: a newline, the paragraph's end,
        // its format, then three runs, each beginning with its format and its text length.
        writer.WriteNewline(0);
        writer.EndParagraph();
        writer.SetParagraphFormat(paragraph.data());
        for (const auto& run : runs) {
            writer.BeginRun(run.data(), static_cast<std::uint16_t>(kText.size()));
            writer.Write(kText.data(), static_cast<std::uint32_t>(kText.size()));
        }
    }
    writer.EndDocument();
}

void BM_RtfWriterDocument(benchmark::State& state) {
    // A /dev/null sink means the timed loop measures formatting and stream writing, not storage.
    std::FILE* sink = std::fopen("/dev/null", "wb");
    FileOutputStream out;
    out.attach(sink);
    VectorOutputStream sized;
    // The same document is written once into memory, because the null sink cannot report a size;
    // its length is the byte count for throughput.
    RtfWriter sizing(&sized, true);
    writeDocument(sizing, 10000);
    for (auto _ : state) {
        // A new writer each iteration, so every document starts from a writer's initial state.
        RtfWriter writer(&out, true);
        writeDocument(writer, 10000);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(sized.bytes.size()));
}
BENCHMARK(BM_RtfWriterDocument)->Unit(benchmark::kMillisecond);

void BM_RtfWriterEscapedText(benchmark::State& state) {
    std::FILE* sink = std::fopen("/dev/null", "wb");
    FileOutputStream out;
    out.attach(sink);
    std::string text;
    while (text.size() < (1u << 20)) text += kText;
    // One writer serves all iterations and no document is begun around the writes, so only Write
    // itself is timed.
    RtfWriter writer(&out, true);
    for (auto _ : state) writer.Write(text.data(), static_cast<std::uint32_t>(text.size()));
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(text.size()));
}
BENCHMARK(BM_RtfWriterEscapedText)->Unit(benchmark::kMillisecond);

}  // namespace
