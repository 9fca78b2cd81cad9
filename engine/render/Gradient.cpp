#include "engine/render/Gradient.h"

namespace gp {
namespace {

// Keys may come in any order (authored files); the lists are short, so a scan does.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value none, Get get) {
    if (keys.empty()) return none;
    const Key* below = nullptr;  // last key at or before t
    const Key* above = nullptr;  // first key at or after t
    const Key* last = &keys[0];
    for (const Key& k : keys) {
        if (k.time <= t && (!below || k.time >= below->time)) below = &k;
        if (k.time >= t && (!above || k.time < above->time)) above = &k;
        if (k.time > last->time) last = &k;
    }
    if (mode == GradientMode::FIXED) return get(above ? *above : *last);
    if (!below) return get(*above);
    if (!above) return get(*below);
    const float span = above->time - below->time;
    const float f = span > 0 ? (t - below->time) / span : 0.0f;
    return get(*below) + (get(*above) - get(*below)) * f;
}

}  // namespace

Color Gradient::Evaluate(float t) const {
    const Vec3 rgb = Sample(colorKeys, t, mode, Vec3(1),
                            [](const GradientColorKey& k) { return Vec3(k.color.r, k.color.g, k.color.b); });
    const float a = Sample(alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.x, rgb.y, rgb.z, a};
}

}  // namespace gp
