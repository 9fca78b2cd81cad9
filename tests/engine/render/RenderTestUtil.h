#pragma once
// Small helpers for the render tests: materials, a scratch target and colour checks on regions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/CameraView.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"

namespace gp::test {

inline std::shared_ptr<Material> ColorMaterial(const char* shader, Color c) {
    auto m = Material::Create(shader);
    if (m) m->SetColor(c);
    return m;
}

// An orthographic camera at z = -10 looking along +z, showing `halfHeight` units above and below.
inline CameraView OrthoCamera(float halfHeight = 5.0f, Color background = Color(0, 0, 1, 1)) {
    CameraView cam;
    cam.position = {0, 0, -10};
    cam.orthographic = true;
    cam.orthographicSize = halfHeight;
    cam.background = background;
    return cam;
}

// Mean colour of a square of half-size `half` around (x, y), pixels from the bottom left.
inline Color MeanAround(const Image& img, float x, float y, int half) {
    const int cx = int(std::lround(x)), cy = img.height - int(std::lround(y));
    return img.MeanColor(cx - half, cy - half, cx + half, cy + half);
}

inline ::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 0.04f) {
    const float d = std::max(
        {std::abs(actual.r - expected.r), std::abs(actual.g - expected.g), std::abs(actual.b - expected.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << ") is not near ("
           << expected.r << ", " << expected.g << ", " << expected.b << "), tolerance " << tolerance;
}

}  // namespace gp::test
