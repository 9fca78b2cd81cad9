#pragma once
// Surface response of a collider. Two touching colliders combine their values: friction by
// geometric mean, restitution and rolling friction by maximum (rolling resistance comes mostly
// from the shape that rolls, so a grain keeps its own on any surface).

namespace gp {

struct PhysicsMaterial {
    float friction = 0.5f;         // Coulomb coefficient, >= 0
    float restitution = 0.0f;      // share of the approach speed returned, 0..1
    float rollingFriction = 0.0f;  // rolling resistance per unit of normal force, >= 0 (spheres)

    bool operator==(const PhysicsMaterial&) const = default;
};

}  // namespace gp
