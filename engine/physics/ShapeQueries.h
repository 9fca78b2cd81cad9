#pragma once
// Ray and point queries on collider shapes and triangles: what raycasts and overlap queries
// against scene objects are built from.
#include "engine/base/Math.h"
#include "engine/physics/ColliderShape.h"

namespace gp {

struct RayHit {
    float distance = 0.0f;  // along the ray, world units
    Vec3 normal{0, 1, 0};   // unit, the surface's outward normal at the hit
};

// First hit of the ray origin + t * direction (direction unit), 0 <= t <= maxDistance, on the
// shape's surface. A ray that starts inside the shape hits nothing, so a query never reports the
// collider it is cast from.
bool RaycastShape(const ColliderShape& shape, const Vec3& position, const Quat& rotation, const Vec3& origin,
                  const Vec3& direction, float maxDistance, RayHit* hit);

// Hit parameter of a ray (any direction length) on a triangle, seen from either side.
bool RaycastTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b, const Vec3& c,
                     float* t);

Vec3 ClosestPointOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

}  // namespace gp
