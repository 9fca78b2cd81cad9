#pragma once
// Axis-aligned bounding box in world units; the broad phase's unit of overlap.
#include "engine/base/Math.h"

namespace gp {

struct Aabb {
    Vec3 Min{0.0f};
    Vec3 Max{0.0f};

    static Aabb FromCenter(const Vec3& center, const Vec3& halfExtents) {
        return {center - halfExtents, center + halfExtents};
    }
    Aabb Expanded(float margin) const { return {Min - Vec3(margin), Max + Vec3(margin)}; }
    bool Overlaps(const Aabb& other) const {
        return Min.x <= other.Max.x && Max.x >= other.Min.x && Min.y <= other.Max.y &&
               Max.y >= other.Min.y && Min.z <= other.Max.z && Max.z >= other.Min.z;
    }
};

}  // namespace gp
