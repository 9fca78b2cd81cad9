// A frame's look-up in a scripted input timeline: the events of the frame are found by search, so
// a frame costs about the same with a thousand events in the file as with a million.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/app/ScriptedInput.h"

namespace {

void BM_FrameOfALongTimeline(benchmark::State& state) {
    // Events on even frames only; the odd frames asked for have none, so only the look-up counts.
    const long long events = state.range(0);
    std::vector<gp::ScriptedEvent> timeline(static_cast<std::size_t>(events));
    for (long long i = 0; i < events; ++i) {
        timeline[static_cast<std::size_t>(i)].frame = 2 * (i + 1);
        timeline[static_cast<std::size_t>(i)].kind = gp::ScriptedEvent::Kind::PAUSE;
    }
    gp::ScriptedInput::Set(std::move(timeline));
    long long frame = 1;
    for (auto _ : state) {
        gp::ScriptedInput::QueuePointer(frame);
        frame = frame + 2 < 2 * events ? frame + 2 : 1;
    }
    gp::ScriptedInput::Clear();
}
BENCHMARK(BM_FrameOfALongTimeline)->Arg(1000)->Arg(1000000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
