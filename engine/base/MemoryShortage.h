#pragma once
// Allocations that fail. Each piece of the engine copes with a failed allocation of its own (a
// texture left out, a system's tick skipped), but when memory stays short every tick fails and
// the log fills; the engine watches the count and ends the run when the failures do not stop.
#include <cstdint>

namespace gp {

class MemoryShortage {
public:
    // Counts every failed `new` before it throws std::bad_alloc, as before.
    static void Install();
    static std::uint64_t Failures();

    // Called once a tick with whether allocations failed during it; true once they have failed in
    // every one of `ticks` ticks in a row.
    static bool Persistent(bool failedThisTick, int ticks);
};

}  // namespace gp
