// The builder's text path and its output: prose in reader-sized pieces with
// a property change every few words, as an RTF import delivers it.
#include <benchmark/benchmark.h>

#include <string>

#include "io/MemoryStreams.h"
#include "pdb/DocDatabase.h"
#include "pdb/DocOutputStream.h"
#include "richdoc/RichDocBuilder.h"

namespace {

// Nine words, each ending in a space, that feed cycles through in order.
constexpr const char* kWords[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "over ", "a ", "lazy ", "dog. "};

void feed(rtfqdoc::RichDocBuilder& builder, std::size_t bytes) {
    std::size_t written = 0;
    // The loop stops at the first word that reaches or passes bytes, so the text fed can be up to
    // 6 bytes longer than asked for, the length of the longest word.
    for (std::size_t i = 0; written < bytes; ++i) {
        const char* word = kWords[i % 9];
        builder.WriteString(word);
        written += std::char_traits<char>::length(word);
        // Bold changes on every seventh word: at i = 0 it is set off, at 7 on, at 14 off, and so
        // on.
        if (i % 7 == 0) builder.SetBold((i / 7) % 2 == 1);
        // A paragraph ends after word 0 and after every 97th word from there, so the first
        // paragraph holds one word and each later one 97.
        if (i % 97 == 0) builder.EndParagraph();
    }
}

void CollectText(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        // The builder writes to a plain vector and EndDocument is never called, so only the
        // collecting is timed.
        rtfqdoc::VectorOutputStream stream;
        rtfqdoc::RichDocBuilder builder(&stream);
        feed(builder, bytes);
        benchmark::DoNotOptimize(builder.body().textLength());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(CollectText)->Arg(1 << 20)->Arg(16 << 20);

void CollectAndWriteRecords(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        rtfqdoc::DocDatabase database("bench", 4096);
        rtfqdoc::DocOutputStream stream(database);
        // A record is opened before the builder writes; EndDocument turns the collected items into
        // records, and its result goes to DoNotOptimize.
        database.newRecord(0, 0);
        rtfqdoc::RichDocBuilder builder(&stream);
        feed(builder, bytes);
        benchmark::DoNotOptimize(builder.EndDocument());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(CollectAndWriteRecords)->Arg(1 << 20)->Arg(16 << 20);

}  // namespace
