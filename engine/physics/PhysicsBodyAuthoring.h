#pragma once
// The authored physics body of a scene object that is converted into an entity (ConvertToEntity):
// the entity gets velocity, mass, gravity factor, damping and custom tags, and takes part in the
// physics step. The mass's inertia comes from the PhysicsShapeAuthoring beside it (a unit sphere
// without one).
//
//   { "type": "PhysicsBodyAuthoring", "fields": { "m_mass": 0.002, "m_linearDamping": 0.1,
//     "m_initialLinearVelocity": [0, -3, 0] } }
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace gp {

class PhysicsBodyAuthoring final : public Behaviour {
public:
    // DYNAMIC bodies fall and are pushed by contacts; KINEMATIC ones only move with their velocity.
    enum class MotionType { DYNAMIC = 0, KINEMATIC = 1 };

    PhysicsVelocity ToVelocity() const { return {m_initialLinearVelocity, m_initialAngularVelocity}; }
    PhysicsMass ToMass(const ColliderShape& shape) const;
    PhysicsGravityFactor ToGravityFactor() const { return {m_gravityFactor}; }
    PhysicsDamping ToDamping() const { return {m_linearDamping, m_angularDamping}; }
    PhysicsCustomTags ToCustomTags() const { return {static_cast<std::uint8_t>(m_customTags)}; }

private:
    MotionType m_motionType = MotionType::DYNAMIC;
    float m_mass = 1.0f;  // kg, > 0
    float m_gravityFactor = 1.0f;
    float m_linearDamping = 0.01f;        // 1 / s
    float m_angularDamping = 0.05f;       // 1 / s
    Vec3 m_initialLinearVelocity{0.0f};   // units / s
    Vec3 m_initialAngularVelocity{0.0f};  // radians / s
    int m_customTags = 0;                 // 0..255
    GP_REFLECT_ACCESS(PhysicsBodyAuthoring);
};

}  // namespace gp
