// Cost of the engine's behaviour passes: the per-frame hook of N idle behaviours, and a whole
// engine frame around them.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/BenchSupport.h"
#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneRuntime.h"

namespace {

class Idle : public gp::Behaviour {
public:
    void Update() override { benchmark::DoNotOptimize(this); }
};

// Behaviours without a per-frame hook: the engine should not even visit them.
class NoUpdate : public gp::Behaviour {
public:
    int value = 0;
};

template <class B>
void Populate(int count) {
    for (int i = 0; i < count; ++i) gp::GameObject::Create("b")->AddComponent<B>();
    gp::Engine::RunFrame(1.0 / 60.0);  // Start hooks out of the way
}

void BM_UpdatePass_Idle(benchmark::State& state) {
    gp::bench::HeadlessEngine run("scene-bench");
    Populate<Idle>(static_cast<int>(state.range(0)));
    for (auto _ : state) gp::SceneRuntime::RunUpdate();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdatePass_Idle)->Arg(10000);

void BM_UpdatePass_NoUpdateHook(benchmark::State& state) {
    gp::bench::HeadlessEngine run("scene-bench");
    Populate<NoUpdate>(static_cast<int>(state.range(0)));
    for (auto _ : state) gp::SceneRuntime::RunUpdate();
}
BENCHMARK(BM_UpdatePass_NoUpdateHook)->Arg(10000);

void BM_EngineFrame_Idle(benchmark::State& state) {
    gp::bench::HeadlessEngine run("scene-bench");
    Populate<Idle>(static_cast<int>(state.range(0)));
    for (auto _ : state) gp::Engine::RunFrame(1.0 / 60.0);
}
BENCHMARK(BM_EngineFrame_Idle)->Arg(0)->Arg(10000);

// The same work as a plain loop of virtual calls over a vector, for scale.
void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<gp::Behaviour>> items;
    for (int i = 0; i < state.range(0); ++i) items.push_back(std::make_unique<Idle>());
    for (auto _ : state) {
        for (auto& b : items) b->Update();
    }
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
