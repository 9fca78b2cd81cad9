#include "engine/base/WallClock.h"

#include <chrono>

namespace gp {
namespace {

struct ClockState {
    bool session = false;
    std::int64_t start = 0;  // milliseconds
    std::int64_t ticks = 0;  // completed since the start
};

ClockState& State() {
    static ClockState state;
    return state;
}

}  // namespace

std::int64_t WallClock::SystemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t WallClock::NowMilliseconds() {
    const ClockState& s = State();
    // Whole milliseconds of 60 ticks a second, computed from the count so that no rounding adds up.
    return s.session ? s.start + s.ticks * 1000 / 60 : SystemMilliseconds();
}

void WallClock::StartSession(std::int64_t milliseconds) { State() = ClockState{true, milliseconds, 0}; }

bool WallClock::HasSession() { return State().session; }

void WallClock::Clear() { State() = ClockState{}; }

void WallClock::TickCompleted() {
    if (State().session) State().ticks++;
}

}  // namespace gp
