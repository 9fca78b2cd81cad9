#pragma once
// Dynamic bodies held in packed columns of our own, for bodies that do not live in the entity
// world (tools, tests, benchmarks). Removal moves the last body into the hole, so indices are not
// stable across removals.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/physics/BodyColumns.h"

namespace gp {

// Everything one body needs, with the defaults of a 1 kg unit sphere.
struct BodyDef {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    PhysicsVelocity velocity;
    PhysicsCollider collider;
    PhysicsMass mass = PhysicsMass::FromShape(ColliderShape::Sphere(0.5f), 1.0f);
    PhysicsGravityFactor gravityFactor;
    PhysicsDamping damping;
};

class DynamicBodyBuffer {
public:
    std::size_t Add(const BodyDef& def);
    void RemoveSwap(std::size_t index);
    void Clear();
    void Reserve(std::size_t count);
    std::size_t Size() const { return m_positions.size(); }

    // Columns over the whole buffer; valid until the next Add, RemoveSwap or Clear.
    BodyColumns Columns();

    std::span<Vec3> Positions() { return m_positions; }
    std::span<Quat> Rotations() { return m_rotations; }
    std::span<PhysicsVelocity> Velocities() { return m_velocities; }
    std::span<PhysicsCollider> Colliders() { return m_colliders; }
    std::span<PhysicsMass> Masses() { return m_masses; }
    std::span<PhysicsGravityFactor> GravityFactors() { return m_gravityFactors; }
    std::span<PhysicsDamping> Dampings() { return m_dampings; }

private:
    std::vector<Vec3> m_positions;
    std::vector<Quat> m_rotations;
    std::vector<PhysicsVelocity> m_velocities;
    std::vector<PhysicsCollider> m_colliders;
    std::vector<PhysicsMass> m_masses;
    std::vector<PhysicsGravityFactor> m_gravityFactors;
    std::vector<PhysicsDamping> m_dampings;
};

}  // namespace gp
