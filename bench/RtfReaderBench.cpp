// Throughput of the RTF reader on its three kinds of input: formatted prose
// as word processors write it (runs of text between control words, groups,
// hex escapes), a picture captured as one large group, and text so long that
// it leaves the reader's buffer in full 4095-byte runs; and the LibreOffice
// documents of make-inputs.sh from 1 to 60 MB, for time per MB by size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BenchInputs.h"
#include "io/MemoryStreams.h"
#include "rtf/reader/RtfReader.h"

namespace {

using namespace rtfqdoc;

// Takes every hook and keeps nothing.
class NullReader : public RtfReader {
public:
    using RtfReader::RtfReader;
    bool Text(const char*, std::int32_t length) override {
        textBytes += static_cast<std::uint64_t>(length);
        return true;
    }
    std::uint64_t textBytes = 0;
};

std::string formattedProse(std::size_t size) {
    std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
        "{\\f1\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\n";
    while (rtf.size() < size) {
        rtf += "\\pard\\plain \\s0\\ql\\li0\\ri0\\sb120\\sa120\\sl276\\slmult1\\f0\\fs24 "
               "The quick brown fox jumps over the lazy dog; {\\b bold words} and {\\i\\cf2 red italics}, "
               "caf\\'e9 cr\\'e8me, \\ldblquote quoted\\rdblquote  text{\\*\\bkmkend x} with a tab\\tab and "
               "a line that runs on for a while before it ends.\\par\n";
    }
    return rtf + "}";
}

void readAll(benchmark::State& state, const std::string& rtf) {
    for (auto _ : state) {
        MemoryInputStream input(rtf, 65536);
        PushbackReader source(input);
        NullReader reader(&source);
        if (!reader.Read()) state.SkipWithError("the reader failed");
        benchmark::DoNotOptimize(reader.textBytes);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(rtf.size()));
}

void BM_RtfReaderFormattedProse(benchmark::State& state) { readAll(state, formattedProse(8u << 20)); }
BENCHMARK(BM_RtfReaderFormattedProse)->Unit(benchmark::kMillisecond);

void BM_RtfReaderPicture(benchmark::State& state) {
    std::string rtf = "{\\rtf1{\\pict{\\*\\blipuid 0123456789abcdef0123456789abcdef}\\pngblip\n";
    while (rtf.size() < (16u << 20)) rtf += "89504e470d0a1a0a0000000d4948445200000100000001000803000000\n";
    readAll(state, rtf + "}}");
}
BENCHMARK(BM_RtfReaderPicture)->Unit(benchmark::kMillisecond);

void BM_RtfReaderPlainText(benchmark::State& state) {
    std::string rtf = "{\\rtf1 ";
    while (rtf.size() < (16u << 20)) rtf += "Plain text without any markup at all, only words and spaces. ";
    readAll(state, rtf + "}");
}
BENCHMARK(BM_RtfReaderPlainText)->Unit(benchmark::kMillisecond);

void BM_RtfReaderLibreOffice(benchmark::State& state) {
    if (const std::string* rtf = bench::libreOfficeRtf(state)) readAll(state, *rtf);
}
BENCHMARK(BM_RtfReaderLibreOffice)->Apply(bench::allSizes);

}  // namespace
