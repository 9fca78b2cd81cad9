#pragma once
// Numeric helpers of the template.
#include <cstdint>

namespace LMGameplay {

class MathHelper {
public:
    // value mapped from [inMin, inMax] onto [outMin, outMax], extrapolated beyond the ends.
    static float MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax);
    // The same, then held inside [outMin, outMax] (raised to outMin first, else lowered to outMax).
    static float MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax);
    // A multiplied n times, starting from 1, wrapping on overflow (1 for n = 0). By squaring, so a
    // huge n costs 64 steps, not n.
    static std::int64_t LongPower(std::int64_t A, std::uint64_t n);

    // a + b, held at the ends of the 64-bit range instead of wrapping.
    static std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);
    // A float truncated toward zero, held inside the target's range; NaN gives 0.
    static std::int64_t TruncateToInt64(float value);
    static std::int32_t TruncateToInt32(float value);
};

}  // namespace LMGameplay
