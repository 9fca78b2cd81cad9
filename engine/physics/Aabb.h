#pragma once
// Axis-aligned bounding box in world units; the broad phase's unit of overlap.
#include "engine/base/Math.h"

namespace gp {

struct Aabb {
    Vec3 min{0.0f};
    Vec3 max{0.0f};

    static Aabb FromCenter(const Vec3& center, const Vec3& halfExtents) {
        return {center - halfExtents, center + halfExtents};
    }
    Aabb Expanded(float margin) const { return {min - Vec3(margin), max + Vec3(margin)}; }
    bool Overlaps(const Aabb& other) const {
        return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y && max.y >= other.min.y &&
               min.z <= other.max.z && max.z >= other.min.z;
    }
};

}  // namespace gp
