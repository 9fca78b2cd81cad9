/*
 * Builds the collider's sphere for a given object scale and lists its fields for reflection.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Reflect.h"

namespace gp {

bool SphereCollider::GetLocalShape(const Vec3& scale, LocalShape* out) const {
    const Vec3 s = glm::abs(scale);
    // Mirroring scales count by size: radius 0.5 under (1, -3, 2) becomes 1.5. The offset below
    // keeps the sign, so the centre is mirrored too.
    out->shape = ColliderShape::Sphere(std::abs(m_radius) * std::max({s.x, s.y, s.z}));
    out->offset = m_center * scale;
    return true;
}

}  // namespace gp

GP_REFLECT(gp::SphereCollider) {
    t.Base<gp::Collider>();
    t.Field("m_center", &gp::SphereCollider::m_center);
    t.Field("m_radius", &gp::SphereCollider::m_radius);
}
