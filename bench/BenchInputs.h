#pragma once
// The generated inputs of bench/make-inputs.sh, loaded once into memory:
// benchmarks measure the code, not the disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace rtfqdoc::bench {

inline std::string benchDirectory() {
    const char* dir = std::getenv("RTFQDOC_BENCH_DIR");
    return dir && *dir ? dir : "/tmp/rtfqdoc-bench";
}

// The bytes of a file under the bench folder, or null (after marking the
// benchmark skipped) when make-inputs.sh has not made it.
inline const std::string* benchInput(benchmark::State& state, const std::string& relative) {
    static std::map<std::string, std::string> cache;
    auto found = cache.find(relative);
    if (found == cache.end()) {
        std::ifstream file(benchDirectory() + "/" + relative, std::ios::binary);
        if (!file) {
            state.SkipWithError(("missing " + relative + ": run bench/make-inputs.sh").c_str());
            return nullptr;
        }
        found = cache.emplace(relative, std::string(std::istreambuf_iterator<char>(file), {})).first;
    }
    return &found->second;
}

// The LibreOffice document of the given size in MB (1, 2, 10 or 60).
inline const std::string* libreOfficeRtf(benchmark::State& state) {
    return benchInput(state, "rtf/lo-" + std::to_string(state.range(0)) + "mb.rtf");
}

// Every size from 1 to 60 MB, so that time per MB shows whether a stage is
// linear.
inline void allSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1)->Arg(2)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace rtfqdoc::bench
