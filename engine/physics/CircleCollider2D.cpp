/*
 * Scales a circle by the larger axis so that it stays a circle: radius 0.5 at scale (2, -3) gives
 * 1.5.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Reflect.h"

namespace gp {

Shape2D CircleCollider2D::GetScaledShape(const Vec2& scale) const {
    Shape2D s;
    s.radius = std::abs(m_radius) * std::max(std::abs(scale.x), std::abs(scale.y));
    return s;
}

}  // namespace gp

GP_REFLECT(gp::CircleCollider2D) {
    t.Base<gp::Collider2D>();
    t.Field("m_radius", &gp::CircleCollider2D::m_radius);
}
