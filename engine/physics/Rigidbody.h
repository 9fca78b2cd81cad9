#pragma once
// A rigid body for a scene object, stepped by object physics at every fixed step: gravity, forces,
// drag, and contacts with the static colliders (solid colliders on objects without a dynamic
// body), which push it out and stop, bounce and rub it. It moves with the colliders of its own
// object. Kept modest, for the template's props: bodies do not turn, do not meet each other, and
// do not meet the glitter entities.
//
//   { "type": "Rigidbody", "fields": { "m_mass": 2, "m_drag": 0.1, "m_useGravity": true } }
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace gp {

enum class ForceMode : std::uint8_t {
    FORCE = 0,            // newtons, spread over the next step: dv = F / m * dt
    ACCELERATION = 1,     // units / s^2 over the next step, whatever the mass: dv = a * dt
    IMPULSE = 2,          // newton seconds, at once: dv = J / m
    VELOCITY_CHANGE = 3,  // units / s, at once, whatever the mass
};

class Rigidbody final : public Behaviour {
public:
    float GetMass() const { return m_mass; }
    void SetMass(float mass) { m_mass = mass; }
    float GetDrag() const { return m_drag; }
    void SetDrag(float drag) { m_drag = drag; }
    bool GetUseGravity() const { return m_useGravity; }
    void SetUseGravity(bool useGravity) { m_useGravity = useGravity; }
    // A kinematic body is moved only by its Transform; forces and gravity leave it alone, and its
    // colliders count as static.
    bool IsKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool kinematic) { m_isKinematic = kinematic; }
    const Vec3& GetVelocity() const { return m_velocity; }
    void SetVelocity(const Vec3& velocity) { m_velocity = velocity; }

    // Enabled on an active object, so object physics steps it.
    bool IsInPhysics() const { return m_physicsSlot >= 0; }

    // Takes effect at the next fixed step; ignored on a kinematic body.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::FORCE);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ObjectPhysics;
    float InverseMass() const { return m_mass > 0.0f ? 1.0f / m_mass : 0.0f; }

    float m_mass = 1.0f;  // kg, > 0 (0 or less: no force moves it)
    float m_drag = 0.0f;  // 1 / s: v *= 1 / (1 + drag * dt) each step
    bool m_useGravity = true;
    bool m_isKinematic = false;
    Vec3 m_velocity{0.0f};  // units / s

    Vec3 m_pendingAcceleration{0.0f};    // units / s^2 for the next step
    Vec3 m_pendingVelocityChange{0.0f};  // units / s at the next step
    int m_physicsSlot = -1;              // index in object physics' list of enabled bodies
    GP_REFLECT_ACCESS(Rigidbody);
};

}  // namespace gp
