/*
 * Reads epoch time from a clock that was set, or else from the engine's wall clock plus an offset,
 * both kept in one static state that is replaced when the engine stops.
 */
#include "core/Utils/TimeUtils.h"

#include "engine/app/Engine.h"
#include "engine/base/WallClock.h"

namespace LMCore::Utils {

namespace {

struct ClockState {
    TimeUtils::Clock clock;
    std::int64_t offset = 0;  // milliseconds added to the system clock
    bool resetRegistered = false;
};

ClockState& State() {
    static ClockState state;
    return state;
}

void ResetAtStop() {
    ClockState& s = State();
    if (s.resetRegistered) return;
    s.resetRegistered = true;
    gp::Engine::AtStop([] { State() = ClockState{}; });
}

}  // namespace

// The engine's wall clock: the system's, or a recorded session's, which its replay reads alike.
std::int64_t TimeUtils::SystemEpochTimeMilliseconds() { return gp::WallClock::NowMilliseconds(); }

std::int64_t TimeUtils::GetEpochTimeMilliseconds() {
    const ClockState& s = State();
    // The offset applies to the system clock alone; a set clock carries its advances inside
    // itself.
    return s.clock ? s.clock() : SystemEpochTimeMilliseconds() + s.offset;
}

std::int64_t TimeUtils::GetEpochTimeSeconds() { return GetEpochTimeMilliseconds() / 1000; }

void TimeUtils::SetClock(Clock clock) {
    ResetAtStop();
    State().clock = std::move(clock);
    State().offset = 0;
}

void TimeUtils::AdvanceClock(std::int64_t milliseconds) {
    ResetAtStop();
    ClockState& s = State();
    if (s.clock) {
        // Copied first, so the new function wraps the old one and not itself. Advances add up:
        // 1000 and then 500 gives the inner time plus 1500.
        Clock inner = s.clock;
        s.clock = [inner, milliseconds] { return inner() + milliseconds; };
    } else {
        s.offset += milliseconds;
    }
}

}  // namespace LMCore::Utils
