/*
 * Turns a flat collider's local shape into a world-space one and keeps the collider registered
 * with physics while it is enabled. The subclass scales the shape; turn, offset and position are
 * then added here, and GetBounds boxes the result.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>

#include "engine/physics/ObjectPhysics.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Transform.h"

namespace gp {

Shape2D Collider2D::GetWorldShape() const {
    const Transform* t = GetTransform();
    const Vec3 scale = t->GetLossyScale();
    Shape2D s = GetScaledShape(Vec2(scale.x, scale.y));
    // Only the turn about z counts: take the object's x axis as it lies in the plane.
    const Vec3 x = t->GetRotation() * Vec3(1, 0, 0);
    const float length = std::sqrt(x.x * x.x + x.y * x.y);
    // An object turned 90 degrees about y has its x axis along z, which leaves nothing to
    // normalise in the plane; it counts as unturned then.
    s.axisX = length > 1e-6f ? Vec2(x.x, x.y) / length : Vec2(1, 0);
    const Vec2 axisY(-s.axisX.y, s.axisX.x);
    const Vec2 offset = m_offset * Vec2(scale.x, scale.y);
    const Vec3 p = t->GetPosition();
    s.center = Vec2(p.x, p.y) + offset.x * s.axisX + offset.y * axisY;
    return s;
}

Bounds Collider2D::GetBounds() const {
    const Aabb box = GetWorldShape().Bounds();
    const float z = GetTransform()->GetPosition().z;
    return {Vec3(box.min.x, box.min.y, z), Vec3(box.max.x, box.max.y, z)};
}

void Collider2D::OnEnable() { ObjectPhysics::Register(this); }

void Collider2D::OnDisable() { ObjectPhysics::Unregister(this); }

}  // namespace gp

GP_REFLECT(gp::Collider2D) {
    t.Base<gp::Behaviour>();
    t.Field("m_isTrigger", &gp::Collider2D::m_isTrigger);
    t.Field("m_offset", &gp::Collider2D::m_offset);
}
