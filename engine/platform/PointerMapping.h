#pragma once
// Converts the platform's pointer coordinates into what Input expects: pixels of the drawable
// surface with the origin at the bottom left. Mouse events come in window points with the origin
// at the top left; touch events come normalised to the window (0 to 1, also top left). On high-DPI
// screens the drawable has more pixels than the window has points.
#include "engine/base/Math.h"

namespace gp {

struct PointerMapping {
    int windowWidth = 1, windowHeight = 1;      // points
    int drawableWidth = 1, drawableHeight = 1;  // pixels

    // A mouse position in window points (integers from SDL) maps to the centre of that point.
    Vec2 FromWindow(float x, float y) const;
    Vec2 FromNormalised(float x, float y) const;
};

}  // namespace gp
