/*
 * Places a subclass's local shape in the world and enters the collider in object physics while it
 * is enabled. Bounds and the current world shape both go through GetShapeAt, which takes the pose
 * as arguments but reads the scale from the transform.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/ObjectPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace gp {

void Collider::SetMaterial(const PhysicsMaterial& material) {
    m_friction = material.friction;
    m_restitution = material.restitution;
    m_rollingFriction = material.rollingFriction;
}

Rigidbody* Collider::GetAttachedRigidbody() const { return GetComponent<Rigidbody>(); }

bool Collider::GetWorldShape(WorldShape* out) const {
    const Transform* t = GetTransform();
    return GetShapeAt(t->GetPosition(), t->GetRotation(), out);
}

bool Collider::GetShapeAt(const Vec3& position, const Quat& rotation, WorldShape* out) const {
    LocalShape local;
    // On failure the caller's output is left untouched.
    if (!GetLocalShape(GetTransform()->GetLossyScale(), &local)) return false;
    out->shape = local.shape;
    // The offset already has the scale applied, so it just needs the object's rotation. In the
    // product below, the shape's own turn applies first, then the object's.
    out->position = position + rotation * local.offset;
    out->rotation = glm::normalize(rotation * local.turn);
    return true;
}

Bounds Collider::GetBounds() const {
    WorldShape s;
    if (!GetWorldShape(&s)) {
        const Vec3 p = GetTransform()->GetPosition();
        return {p, p};
    }
    const Aabb box = s.shape.WorldBounds(s.position, s.rotation);
    return {box.min, box.max};
}

void Collider::OnEnable() { ObjectPhysics::Register(this); }

void Collider::OnDisable() { ObjectPhysics::Unregister(this); }

}  // namespace gp

GP_REFLECT(gp::Collider) {
    t.Base<gp::Behaviour>();
    t.Field("m_isTrigger", &gp::Collider::m_isTrigger);
    t.Field("m_friction", &gp::Collider::m_friction);
    t.Field("m_restitution", &gp::Collider::m_restitution);
    t.Field("m_rollingFriction", &gp::Collider::m_rollingFriction);
}
