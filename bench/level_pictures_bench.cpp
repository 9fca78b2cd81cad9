// What a level's pictures cost around a level change (headless: the decode and the asset cache;
// the GL upload at the first draw is the same either way): loading all four of a level's picture
// materials at once, as the level change did when nothing was loaded ahead; loading one of them,
// which is what a frame of the load-ahead pays; the same loads once held (what the level change
// pays now); and releasing an earlier level's pictures from a cache that holds the game's other
// assets too.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/app/Engine.h"
#include "engine/render/Material.h"
#include "engine/scene/Assets.h"

namespace {

const std::vector<std::string>& Pictures(int level) {
    static const std::vector<std::string> avocado = {"art/baked/Avocado/layer0", "art/baked/Avocado/layer1",
                                                     "art/baked/Avocado/layer2", "art/baked/Avocado/outline"};
    static const std::vector<std::string> balloons = {
        "art/baked/Balloons/layer0", "art/baked/Balloons/layer1", "art/baked/Balloons/layer2",
        "art/baked/Balloons/outline"};
    return level == 0 ? avocado : balloons;
}

std::vector<std::shared_ptr<gp::Material>> Load(const std::vector<std::string>& paths, std::size_t count) {
    std::vector<std::shared_ptr<gp::Material>> held;
    for (std::size_t i = 0; i < count; ++i) held.push_back(gp::Assets::Load<gp::Material>(paths[i]));
    return held;
}

void BM_LevelPictures_Load(benchmark::State& state) {
    gp::bench::HeadlessEngine run("level-pictures-bench",
                                  [](gp::EngineSettings& s, const std::filesystem::path&) {
                                      s.assetsDir = std::filesystem::path(GP_SOURCE_DIR) / "assets";
                                  });
    // The level being played holds what every level's pictures share (the built-in normal maps).
    const auto current = Load(Pictures(1), 4);
    const std::size_t count = std::size_t(state.range(0));
    const bool held = state.range(1) != 0;
    std::vector<std::shared_ptr<gp::Material>> keep = held ? Load(Pictures(0), count) : decltype(keep){};
    for (auto _ : state) {
        auto loaded = Load(Pictures(0), count);
        benchmark::DoNotOptimize(loaded.data());
        state.PauseTiming();
        loaded.clear();
        if (!held) gp::Assets::UnloadUnused();
        state.ResumeTiming();
    }
    state.SetLabel(held ? "held: loaded ahead" : "not loaded yet: decoded now");
}
// All four at the level change, or one (a frame of the load-ahead); cold and held.
BENCHMARK(BM_LevelPictures_Load)->Args({4, 0})->Args({1, 0})->Args({4, 1})->Unit(benchmark::kMillisecond);

void BM_LevelPictures_ReleaseEarlierLevel(benchmark::State& state) {
    gp::bench::HeadlessEngine run("level-pictures-bench",
                                  [](gp::EngineSettings& s, const std::filesystem::path&) {
                                      s.assetsDir = std::filesystem::path(GP_SOURCE_DIR) / "assets";
                                      s.firstScene = "Main";
                                  });
    gp::Engine::RunFrame(1.0 / 60.0);
    const auto current = Load(Pictures(1), 4);
    for (auto _ : state) {
        state.PauseTiming();
        Load(Pictures(0), 4);  // dropped at once: only the cache holds them
        state.ResumeTiming();
        benchmark::DoNotOptimize(gp::Assets::UnloadUnused());
    }
}
BENCHMARK(BM_LevelPictures_ReleaseEarlierLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
