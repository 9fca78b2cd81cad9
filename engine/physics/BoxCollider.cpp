/*
 * Gives the collider base a box as half extents; the absolute value keeps them non-negative under
 * a mirrored scale, while the centre offset keeps its sign.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/reflect/Reflect.h"

namespace gp {

bool BoxCollider::GetLocalShape(const Vec3& scale, LocalShape* out) const {
    out->shape = ColliderShape::Box(0.5f * glm::abs(m_size * scale));
    out->offset = m_center * scale;
    return true;
}

}  // namespace gp

GP_REFLECT(gp::BoxCollider) {
    t.Base<gp::Collider>();
    t.Field("m_center", &gp::BoxCollider::m_center);
    t.Field("m_size", &gp::BoxCollider::m_size);
}
