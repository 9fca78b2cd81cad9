// The preference store's two costs that touch the disk: opening a save (integrity check and full
// load) and a flush of changed keys (one durable transaction).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/prefs/PrefStore.h"

namespace {

struct BenchDir {
    BenchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "gp-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

void Fill(gp::PrefStore& store, int keys, int round) {
    for (int i = 0; i < keys; ++i) {
        store.SetString("key " + std::to_string(i),
                        "value " + std::to_string(round) + " " + std::to_string(i));
    }
}

void BM_OpenStore(benchmark::State& state) {
    BenchDir dir;
    const auto file = dir.path / "prefs.sqlite3";
    const int keys = static_cast<int>(state.range(0));
    {
        gp::PrefStore store(file);
        Fill(store, keys, 0);
        store.Flush();
    }
    for (auto _ : state) {
        gp::PrefStore store(file);
        benchmark::DoNotOptimize(store.HasKey("key 0"));
    }
}
BENCHMARK(BM_OpenStore)->Arg(16)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_FlushChangedKeys(benchmark::State& state) {
    BenchDir dir;
    gp::PrefStore store(dir.path / "prefs.sqlite3");
    const int keys = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        Fill(store, keys, ++round);
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_FlushChangedKeys)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
