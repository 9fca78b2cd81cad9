#pragma once
// A float that is either a constant or picked uniformly between two bounds, per particle.
#include "engine/base/Random.h"

namespace gp {

struct FloatRange {
    float min = 0;
    float max = 0;

    constexpr FloatRange() = default;
    constexpr FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads as one
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
    bool operator==(const FloatRange&) const = default;

    bool IsConstant() const { return min == max; }
    float Pick(Rng& rng) const { return IsConstant() ? min : rng.Range(min, max); }
};

}  // namespace gp
