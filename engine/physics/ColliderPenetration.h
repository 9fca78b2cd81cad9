#pragma once
// Whether two colliders at given poses overlap, and the shortest move that separates them: the
// overlap test the game's spawn helpers ask for, and the base of trigger checks.
#include "engine/base/Math.h"
#include "engine/physics/ColliderShape.h"

namespace gp {

struct Penetration {
    Vec3 direction{0, 1, 0};  // unit; moving A along it by distance separates the two
    float distance = 0.0f;    // world units, > 0 when they overlap
};

// True when A and B overlap (merely touching is not overlapping); *result then holds the
// separating move of A. Handles every pair of sphere, capsule and box.
bool ComputePenetration(const ColliderShape& a, const Vec3& positionA, const Quat& rotationA,
                        const ColliderShape& b, const Vec3& positionB, const Quat& rotationB,
                        Penetration* result);

}  // namespace gp
