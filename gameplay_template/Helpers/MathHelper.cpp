/*
 * Linear range mapping, wrapping integer powers, and sums and float conversions that stop at the
 * integer limits. The clamped map builds on the unclamped one, and both public truncations share
 * one template that compares in double.
 */
#include "gameplay_template/Helpers/MathHelper.h"

#include <cmath>
#include <limits>

namespace LMGameplay {

namespace {

template <class I>
I Truncate(float value) {
    // NaN would fail both range tests below, and casting it to an integer is undefined, so it
    // leaves first.
    if (std::isnan(value)) return 0;
    const double v = std::trunc(static_cast<double>(value));
    if (v <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    // 2^63 itself is not representable: everything from there on is the top.
    if (v >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

}  // namespace

float MathHelper::MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax) {
    // 5 from [0, 10] onto [100, 200] gives 5 * 100 / 10 + 100 = 150. The input ends must differ,
    // as their distance is the divisor.
    return (value - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
}

float MathHelper::MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax) {
    float mapped = MapFloatUnclamped(value, inMin, inMax, outMin, outMax);
    // Expects outMin <= outMax.
    if (mapped < outMin) {
        mapped = outMin;
    } else if (mapped > outMax) {
        mapped = outMax;
    }
    return mapped;
}

std::int64_t MathHelper::LongPower(std::int64_t A, std::uint64_t n) {
    // Unsigned arithmetic wraps by definition; the product is the same as n multiplications.
    std::uint64_t base = static_cast<std::uint64_t>(A);
    std::uint64_t result = 1;
    // For n = 5 (binary 101) result takes A, base becomes A^2 and then A^4, and result takes that
    // too: A^5.
    while (n > 0) {
        if (n & 1u) result *= base;
        base *= base;
        n >>= 1;
    }
    return static_cast<std::int64_t>(result);
}

std::int64_t MathHelper::SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b alone picks the
    // end.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

std::int64_t MathHelper::TruncateToInt64(float value) { return Truncate<std::int64_t>(value); }
std::int32_t MathHelper::TruncateToInt32(float value) { return Truncate<std::int32_t>(value); }

}  // namespace LMGameplay
