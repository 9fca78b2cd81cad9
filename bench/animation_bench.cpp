// Cost of advancing N Animators one frame: each moves, turns and scales its object and fades a
// colour field on a child, on a looping one-second clip with two event points.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/support/BenchSupport.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"

namespace {

// Serves two roles: its colour is the target of a field track, and Beat receives the clip's
// events.
class Fade : public gp::Behaviour {
public:
    gp::Color m_color;
    void Beat(int n) { beats += n; }
    int beats = 0;
};

}  // namespace

// The controller text refers to these members by name, so a rename here must be matched in
// CONTROLLER.
GP_REFLECT(Fade) {
    t.Base<gp::Behaviour>();
    t.Field("m_color", &Fade::m_color);
    t.Method("Beat", &Fade::Beat);
}

namespace {

// One pass of the clip raises Beat with 1 and then 2, adding 3 to beats. Position and scale end on
// their starting keys, and 360 degrees matches 0, so only the colour jumps at the loop.
const char* CONTROLLER = R"({"states": [{"name": "Busy", "loop": true, "clip": {
  "tracks": [
    {"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [1, 2, 3]], [1, [0, 0, 0]]]},
    {"property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 360, 0]]]},
    {"property": "scale", "interpolation": "smooth", "keys": [[0, 1], [0.5, 1.2], [1, 1]]},
    {"path": "Child", "component": "Fade", "property": "m_color", "keys": [[0, [1, 1, 1, 0]], [1, [1, 0, 0, 1]]]}],
  "events": [{"time": 0.25, "method": "Beat", "argument": 1}, {"time": 0.75, "method": "Beat", "argument": 2}]}}]})";

void BM_AnimatorsAdvance(benchmark::State& state) {
    gp::bench::HeadlessEngine run("animation-bench",
                                  [](gp::EngineSettings& s, const std::filesystem::path& dir) {
                                      std::filesystem::create_directories(dir / "assets" / "scenes");
                                      // The temporary stream closes at the end of this statement,
                                      // so the text is on disk before LoadController asks for it.
                                      std::ofstream(dir / "assets" / "Busy.controller.json") << CONTROLLER;
                                      s.assetsDir = dir / "assets";
                                  });
    for (int i = 0; i < state.range(0); ++i) {
        gp::GameObject* go = gp::GameObject::Create("Busy");
        gp::GameObject::Create("Child", go->GetTransform())->AddComponent<Fade>();
        // The colour track names the path Child, so this second Fade is not its target; it gives
        // the Animator's own object a Beat method.
        go->AddComponent<Fade>();
        go->AddComponent<gp::Animator>()->LoadController("Busy.controller.json");
    }
    // Sixty steps cover the one-second clip, so event and loop costs are averaged in; creating the
    // objects stays outside the timing.
    for (auto _ : state) gp::AnimationSystem::Update(1.0f / 60.0f);
    // Counts Animators, not updates: 1,000 iterations at 64 report 64,000 items, which makes the
    // sizes comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsAdvance)->Arg(16)->Arg(64)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
