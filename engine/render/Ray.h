#pragma once
// A half line from an origin along a unit direction.
#include "engine/base/Math.h"

namespace gp {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace gp
