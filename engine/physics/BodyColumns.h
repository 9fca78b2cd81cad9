#pragma once
// One run of dynamic bodies as packed columns: a chunk of the entity world, or a buffer of ours.
// The step reads and writes these in place, so the entity world hands over its chunk columns
// without copying them.
#include <cstddef>

#include "engine/base/Math.h"
#include "engine/physics/PhysicsComponents.h"

namespace gp {

struct BodyColumns {
    std::size_t Count = 0;
    // Required, read and written by the step.
    Vec3* Positions = nullptr;  // world position of the body origin (its collider's centre)
    PhysicsVelocity* Velocities = nullptr;
    // Optional, read and written: world rotation, kept normalised. Missing: never turned.
    Quat* Rotations = nullptr;
    // Optional, read only. A missing column means, for the whole run: no mass = kinematic,
    // no collider = passes through everything, no gravity factor = 1, no damping = none.
    const PhysicsMass* Masses = nullptr;
    const PhysicsCollider* Colliders = nullptr;
    const PhysicsGravityFactor* GravityFactors = nullptr;
    const PhysicsDamping* Dampings = nullptr;
};

}  // namespace gp
