#pragma once
// Wall-clock time as the save data records it.
#include <cstdint>

namespace LMCore::Utils {

class TimeUtils {
public:
    // Milliseconds since 1970-01-01 UTC.
    static std::int64_t GetEpochTimeMilliseconds();
    // Whole seconds since 1970-01-01 UTC (the milliseconds divided by 1000, truncated).
    static std::int64_t GetEpochTimeSeconds();
};

}  // namespace LMCore::Utils
