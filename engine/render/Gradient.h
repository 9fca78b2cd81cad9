#pragma once
// Colours along a normalised parameter (0 to 1), from colour keys and alpha keys. A blended
// gradient interpolates between keys; a fixed (stepped) one holds each key's colour over the
// stretch that ends at the key: at t it takes the first key at or after t, and past the last key
// the last one. So keys at 0.333, 0.666 and 1 split the range into three equal bands.
#include <vector>

#include "engine/base/Math.h"

namespace gp {

enum class GradientMode { BLEND, FIXED };

struct GradientColorKey {
    Color color = Color::White();  // alpha ignored: the alpha keys give it
    float time = 0;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

struct Gradient {
    GradientMode mode = GradientMode::BLEND;
    std::vector<GradientColorKey> colorKeys;  // none: white
    std::vector<GradientAlphaKey> alphaKeys;  // none: opaque

    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas,
             GradientMode m = GradientMode::BLEND)
        : mode(m), colorKeys(std::move(colors)), alphaKeys(std::move(alphas)) {}

    Color Evaluate(float t) const;
};

}  // namespace gp
