/*
 * Converts an end-to-end height and a radius into a capsule of radius and half core length, turned
 * onto the chosen axis.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Reflect.h"

namespace gp {

bool CapsuleCollider::GetLocalShape(const Vec3& scale, LocalShape* out) const {
    const Vec3 s = glm::abs(scale);
    const int axis = static_cast<int>(m_direction) % 3;
    // The modulo picks the two other axes: for Y (1) they are 2 and 0.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float radius = std::abs(m_radius) * across;
    const float half = 0.5f * std::abs(m_height) * s[axis];
    // Half the height less one cap: height 3 and radius 0.5 at unit scale give a core half length
    // of 1.
    out->shape = ColliderShape::Capsule(radius, std::max(0.0f, half - radius));
    out->offset = m_center * scale;
    // The shape's core runs along its local y: turn it onto the chosen axis.
    constexpr float QUARTER = 1.5707963f;
    // A negative quarter turn about z takes +y to +x; a positive one about x takes +y to +z.
    if (axis == 0) out->turn = glm::angleAxis(-QUARTER, Vec3(0, 0, 1));
    if (axis == 2) out->turn = glm::angleAxis(QUARTER, Vec3(1, 0, 0));
    return true;
}

}  // namespace gp

GP_REFLECT_ENUM(gp::CapsuleCollider::Direction, {{"X", gp::CapsuleCollider::Direction::X},
                                                 {"Y", gp::CapsuleCollider::Direction::Y},
                                                 {"Z", gp::CapsuleCollider::Direction::Z}});

GP_REFLECT(gp::CapsuleCollider) {
    t.Base<gp::Collider>();
    t.Field("m_center", &gp::CapsuleCollider::m_center);
    t.Field("m_radius", &gp::CapsuleCollider::m_radius);
    t.Field("m_height", &gp::CapsuleCollider::m_height);
    t.Field("m_direction", &gp::CapsuleCollider::m_direction);
}
