/*
 * Sorts keys by time once in SetKeys, so that Evaluate can find the surrounding pair by binary
 * search.
 */
#include "engine/render/Curve.h"

#include <algorithm>

namespace gp {

Curve::Curve(std::vector<CurveKey> keys) { SetKeys(std::move(keys)); }

void Curve::SetKeys(std::vector<CurveKey> keys) {
    if (keys.empty()) keys.push_back({0.0f, 1.0f});
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    m_keys = std::move(keys);
}

float Curve::Evaluate(float t) const {
    if (t <= m_keys.front().time) return m_keys.front().value;
    if (t >= m_keys.back().time) return m_keys.back().value;
    // Finds the first key strictly after t, so of several keys at one time the last given counts:
    // with (0.5, 1) then (0.5, 3) between other keys, t = 0.5 gives 3.
    auto hi = std::upper_bound(m_keys.begin(), m_keys.end(), t,
                               [](float x, const CurveKey& k) { return x < k.time; });
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    const float f = span > 0 ? (t - lo->time) / span : 1.0f;
    return lo->value + (hi->value - lo->value) * f;
}

}  // namespace gp
