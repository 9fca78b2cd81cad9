/*
 * Scales each axis by its own factor and flips y, without clamping to the surface.
 */
#include "engine/platform/PointerMapping.h"

#include <algorithm>

namespace gp {

Vec2 PointerMapping::FromWindow(float x, float y) const {
    const float sx = float(drawableWidth) / float(std::max(windowWidth, 1));
    const float sy = float(drawableHeight) / float(std::max(windowHeight, 1));
    // With 960 points over 1920 pixels, y = 0 gives 959.5 * 2 = 1919.
    return {(x + 0.5f) * sx, (float(windowHeight) - (y + 0.5f)) * sy};
}

Vec2 PointerMapping::FromNormalised(float x, float y) const {
    return {x * float(drawableWidth), (1.0f - y) * float(drawableHeight)};
}

}  // namespace gp
