/*
 * Gathers the forces put on a scene body and enrols it with object physics while it is enabled.
 * AddForce sums into two pending vectors, an acceleration and a velocity change, and leaves
 * m_velocity alone.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/ObjectPhysics.h"
#include "engine/reflect/Reflect.h"

namespace gp {

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (m_isKinematic) return;
    switch (mode) {
        case ForceMode::FORCE:
            // Mass 2 turns a force of 10 into an acceleration of 5. A mass of 0 or less has an
            // inverse of 0, so nothing is added.
            m_pendingAcceleration += force * InverseMass();
            break;
        case ForceMode::ACCELERATION:
            m_pendingAcceleration += force;
            break;
        case ForceMode::IMPULSE:
            m_pendingVelocityChange += force * InverseMass();
            break;
        case ForceMode::VELOCITY_CHANGE:
            m_pendingVelocityChange += force;
            break;
    }
}

void Rigidbody::OnEnable() { ObjectPhysics::Register(this); }

void Rigidbody::OnDisable() { ObjectPhysics::Unregister(this); }

}  // namespace gp

GP_REFLECT(gp::Rigidbody) {
    t.Base<gp::Behaviour>();
    t.Field("m_mass", &gp::Rigidbody::m_mass);
    t.Field("m_drag", &gp::Rigidbody::m_drag);
    t.Field("m_useGravity", &gp::Rigidbody::m_useGravity);
    t.Field("m_isKinematic", &gp::Rigidbody::m_isKinematic);
    t.Field("m_velocity", &gp::Rigidbody::m_velocity);
}
