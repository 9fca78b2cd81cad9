// What recording a session (--record) costs a tick: the engine's headless tick with the pointer
// dragged without a break (a move every tick, the button let go and pressed again every two
// seconds, as the hour of dragging that the README sizes), recorded and not, side by side.
//
//   empty             an engine with no scene: the recorder's own cost stands out
//   template_showcase the gameplay template's scene, the cheapest scene the game plays
//
// The recorded cases also report bytes_per_tick, what the file grew by a tick (times 216,000 for
// an hour). Compare side by side:
//   build/release/bench/record_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "bench/support/BenchSupport.h"
#include "engine/app/Engine.h"
#include "engine/input/Input.h"

namespace {

constexpr double DT = 1.0 / 60.0;
constexpr int WARM_UP_TICKS = 60;
constexpr long long PRESS_EVERY = 120;  // ticks: a new stroke every two seconds

// Where the pointer is at tick t: a slow figure over a 540 x 960 screen, on whole pixels' centres
// as a window reports them.
gp::Vec2 PointerAt(long long t) {
    const double x = 270 + 200 * std::sin(double(t) * 0.05);
    const double y = 480 + 300 * std::cos(double(t) * 0.031);
    return {float(std::round(x) + 0.5), float(std::round(y) + 0.5)};
}

void QueueDrag(long long t) {
    using Kind = gp::PointerEvent::Kind;
    const Kind kind = t % PRESS_EVERY == 1 ? Kind::PRESS : t % PRESS_EVERY == 0 ? Kind::RELEASE : Kind::MOVE;
    gp::Input::QueuePointerEvent({kind, PointerAt(t)});
}

void BM_DraggedTick(benchmark::State& state, const char* scene) {
    const bool recording = state.range(0) != 0;
    std::filesystem::path file;
    {
        gp::bench::HeadlessEngine run("record-bench",
                                      [&](gp::EngineSettings& s, const std::filesystem::path& dir) {
                                          s.assetsDir = std::filesystem::path(GP_SOURCE_DIR) / "assets";
                                          s.firstScene = scene;
                                          s.fixedDt = DT;
                                          s.seed = 1;
                                          if (recording) s.recordFile = file = dir / "session.txt";
                                      });
        long long tick = 0;
        for (; tick < WARM_UP_TICKS; ++tick) {
            QueueDrag(tick + 1);
            gp::Engine::RunDisplayFrame(DT);
        }
        const auto before = recording ? std::filesystem::file_size(file) : 0;
        long long measured = 0;
        for (auto _ : state) {
            QueueDrag(++tick);
            gp::Engine::RunDisplayFrame(DT);
            ++measured;
        }
        gp::Engine::Quit();  // the recording's last lines written, the file closed
        if (recording && measured > 0) {
            state.counters["bytes_per_tick"] =
                double(std::filesystem::file_size(file) - before) / double(measured);
        }
    }
    state.SetLabel(recording ? "recorded" : "not recorded");
}
BENCHMARK_CAPTURE(BM_DraggedTick, empty, "")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DraggedTick, template_showcase, "TemplateShowcase")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
