#pragma once
// The wall clock as the game's save data reads it (install times, session lengths, the time away
// that offline earnings pay for): the system clock, unless a session clock is set.
//
// A recorded session (--record) and its replay (--input of a recording) read a session clock
// instead, so that both save the same times: it reads its start, plus 1/60 s for each tick of the
// game completed since, and jumps only where the recording says (after the game's clock stood
// still while the window was minimised, by the time that passed). Ticks count only once they are
// complete, so a notice heard between two ticks reads the same whether it is heard there (a
// minimised window) or at the start of the next tick (its replay).
#include <cstdint>

namespace gp {

class WallClock {
public:
    // Milliseconds since 1970-01-01 UTC.
    static std::int64_t NowMilliseconds();
    static std::int64_t SystemMilliseconds();

    // From now on the clock reads `milliseconds`, plus the ticks completed after this call.
    static void StartSession(std::int64_t milliseconds);
    static bool HasSession();
    // Back to the system clock (the engine's stop).
    static void Clear();
    // Frame loop: one tick of the game is complete.
    static void TickCompleted();
};

}  // namespace gp
