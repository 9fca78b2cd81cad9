/*
 * Turns the authored motion type and mass into the entity's mass component, and registers the
 * fields for reflection.
 */
#include "engine/physics/PhysicsBodyAuthoring.h"

#include "engine/reflect/Reflect.h"

namespace gp {

// KINEMATIC ignores both m_mass and the shape, giving zero inverse mass and inertia. For DYNAMIC a
// mass of 2 gives inverse mass 0.5, while a mass of 0 or less gives inverse mass 0.
PhysicsMass PhysicsBodyAuthoring::ToMass(const ColliderShape& shape) const {
    return m_motionType == MotionType::KINEMATIC ? PhysicsMass::Kinematic()
                                                 : PhysicsMass::FromShape(shape, m_mass);
}

}  // namespace gp

GP_REFLECT_ENUM(gp::PhysicsBodyAuthoring::MotionType,
                {{"DYNAMIC", gp::PhysicsBodyAuthoring::MotionType::DYNAMIC},
                 {"KINEMATIC", gp::PhysicsBodyAuthoring::MotionType::KINEMATIC}});

// The strings are the keys used in authored data, so renaming one breaks objects that already set
// it.
GP_REFLECT(gp::PhysicsBodyAuthoring) {
    t.Base<gp::Behaviour>();
    t.Field("m_motionType", &gp::PhysicsBodyAuthoring::m_motionType);
    t.Field("m_mass", &gp::PhysicsBodyAuthoring::m_mass);
    t.Field("m_gravityFactor", &gp::PhysicsBodyAuthoring::m_gravityFactor);
    t.Field("m_linearDamping", &gp::PhysicsBodyAuthoring::m_linearDamping);
    t.Field("m_angularDamping", &gp::PhysicsBodyAuthoring::m_angularDamping);
    t.Field("m_initialLinearVelocity", &gp::PhysicsBodyAuthoring::m_initialLinearVelocity);
    t.Field("m_initialAngularVelocity", &gp::PhysicsBodyAuthoring::m_initialAngularVelocity);
    t.Field("m_customTags", &gp::PhysicsBodyAuthoring::m_customTags);
}
