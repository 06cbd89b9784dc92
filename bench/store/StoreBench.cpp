// 1,000 flushed writes of small keys into a store file on disk; the goal is 0.2 ms or less a write.

#include "engine/store/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string makeScratchDir() {
    std::string base = (std::filesystem::temp_directory_path() / "ink-bench-XXXXXX").string();
    char* made = mkdtemp(base.data());
    return made ? made : "";
}

void FlushedWrites(benchmark::State& state) {
    std::string dir = makeScratchDir();
    eng::KeyValueStore store;
    if (dir.empty() || !store.open(dir)) {
        state.SkipWithError("cannot open a store");
        return;
    }
    constexpr int kWrites = 1000;
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWrites; ++i) {
            store.setInt("Item" + std::to_string(i % 30 + 1), round + i);
            store.flush();
        }
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
    // Seconds per flushed write ("11u" = 11 microseconds).
    state.counters["per_write"] =
        benchmark::Counter(kWrites, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    store.close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace

BENCHMARK(FlushedWrites)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
