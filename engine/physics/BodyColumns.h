#pragma once
// One run of dynamic bodies as packed columns: a chunk of the entity world, or a buffer of ours.
// The step reads and writes these in place, so the entity world hands over its chunk columns
// without copying them.
#include <cstddef>

#include "engine/base/Math.h"
#include "engine/physics/PhysicsComponents.h"

namespace gp {

struct BodyColumns {
    std::size_t count = 0;
    // Required, read and written by the step.
    Vec3* positions = nullptr;  // world position of the body origin (its collider's centre)
    PhysicsVelocity* velocities = nullptr;
    // Optional, read and written: world rotation, kept normalised. Missing: never turned.
    Quat* rotations = nullptr;
    // Optional, read only. A missing column means, for the whole run: no mass = kinematic,
    // no collider = passes through everything, no gravity factor = 1, no damping = none.
    const PhysicsMass* masses = nullptr;
    const PhysicsCollider* colliders = nullptr;
    const PhysicsGravityFactor* gravityFactors = nullptr;
    const PhysicsDamping* dampings = nullptr;
};

}  // namespace gp
