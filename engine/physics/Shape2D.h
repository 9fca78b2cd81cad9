#pragma once
// A flat collider shape in the x-y plane, placed in the world: a circle or a turned rectangle.
#include "engine/base/Math.h"
#include "engine/physics/Aabb.h"

namespace gp {

struct Shape2D {
    bool isBox = false;
    Vec2 center{0.0f};       // world units
    Vec2 halfExtents{0.0f};  // box: along its own axes
    float radius = 0.0f;     // circle
    Vec2 axisX{1.0f, 0.0f};  // box: unit x axis after the turn about z; its y axis is (-y, x)

    // Bounds in the x-y plane; z is left at 0.
    Aabb Bounds() const;
};

// True when the two overlap; merely touching is not overlapping, as for the 3D shapes.
bool Overlaps(const Shape2D& a, const Shape2D& b);

}  // namespace gp
