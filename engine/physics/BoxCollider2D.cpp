/*
 * Scales a flat rectangle to half extents: size (2, 1) at scale (-3, 1) gives (3, 0.5).
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/reflect/Reflect.h"

namespace gp {

Shape2D BoxCollider2D::GetScaledShape(const Vec2& scale) const {
    Shape2D s;
    s.isBox = true;
    s.halfExtents = 0.5f * glm::abs(m_size * scale);
    return s;
}

}  // namespace gp

GP_REFLECT(gp::BoxCollider2D) {
    t.Base<gp::Collider2D>();
    t.Field("m_size", &gp::BoxCollider2D::m_size);
}
