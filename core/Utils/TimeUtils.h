#pragma once
// Wall-clock time as the save data records it, read through one seam: the system clock unless a
// clock of its own is set (tests "spend" hours away without waiting; the template showcase skips
// ahead). A clock that is set stays until it is cleared or the engine stops.
#include <cstdint>
#include <functional>

namespace LMCore::Utils {

class TimeUtils {
public:
    // Milliseconds since 1970-01-01 UTC.
    using Clock = std::function<std::int64_t()>;

    static std::int64_t GetEpochTimeMilliseconds();
    // Whole seconds since 1970-01-01 UTC (the milliseconds divided by 1000, truncated).
    static std::int64_t GetEpochTimeSeconds();

    // An empty clock puts the system clock back.
    static void SetClock(Clock clock);
    // The system clock moved by `milliseconds` (on top of any offset set before).
    static void AdvanceClock(std::int64_t milliseconds);
    static std::int64_t SystemEpochTimeMilliseconds();
};

}  // namespace LMCore::Utils
