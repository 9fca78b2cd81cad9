#pragma once
// Closest-feature geometry between a sphere and a collider shape: what the step needs to build a
// contact, and the building blocks of the penetration test.
#include "engine/base/Math.h"
#include "engine/physics/ColliderShape.h"

namespace gp {

// normal: unit vector from the shape towards the sphere centre. separation: gap between the
// surfaces along it (world units); negative when they overlap, then its magnitude is the depth.
struct SphereContact {
    Vec3 normal{0, 1, 0};
    float separation = 0.0f;
};

SphereContact SphereVsShape(const Vec3& center, float radius, const ColliderShape& shape,
                            const Vec3& position, const Quat& rotation, const Quat& inverseRotation);

Vec3 ClosestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b);
// Closest points between segments [p0, p1] and [q0, q1], written to *onP and *onQ.
void ClosestPointsOnSegments(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, Vec3* onP,
                             Vec3* onQ);
// Ends of a capsule's core segment in world space.
void CapsuleSegment(const ColliderShape& capsule, const Vec3& position, const Quat& rotation, Vec3* a,
                    Vec3* b);

}  // namespace gp
