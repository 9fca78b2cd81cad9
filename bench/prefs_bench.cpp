// The preference store's costs that touch the disk: opening a save (integrity check and full
// load), a flush of changed keys (one durable transaction), and a frame in which many notices ask
// for a flush (at most two commits, however many ask).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"

namespace {

struct BenchDir {
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gp-prefs-bench-XXXXXX").string();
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

// One frame with `range(0)` flush requests, each after a change; compare /1 with /1000.
void BM_FlushRequestsInOneFrame(benchmark::State& state) {
    BenchDir dir;
    gp::Log::SetMinimumLevel(gp::LogLevel::WARNING);
    gp::Prefs::Open(dir.path / "prefs.sqlite3");
    const int requests = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        gp::Prefs::BeginFrame();
        for (int i = 0; i < requests; ++i) {
            gp::Prefs::SetInt("paused", ++round);
            gp::Prefs::Flush();
        }
        gp::Prefs::EndFrame();
    }
    gp::Prefs::Close();
    state.SetItemsProcessed(state.iterations() * requests);
}
BENCHMARK(BM_FlushRequestsInOneFrame)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
