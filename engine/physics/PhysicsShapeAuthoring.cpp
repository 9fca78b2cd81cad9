/*
 * Builds an entity's collider from authored sizes, friction and restitution, baking the object's
 * scale into the shape, and registers the fields for reflection. Just the sizes of the chosen
 * shape type are read.
 */
#include "engine/physics/PhysicsShapeAuthoring.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Reflect.h"

namespace gp {

PhysicsCollider PhysicsShapeAuthoring::ToCollider(const Vec3& worldScale) const {
    // Mirrored objects have negative scale; sizes must stay positive.
    const Vec3 s = glm::abs(worldScale);
    PhysicsCollider c;
    c.material = {m_friction, m_restitution, m_rollingFriction};
    switch (m_shapeType) {
        case ShapeType::SPHERE:
            // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3)
            // becomes 1.5.
            c.shape = ColliderShape::Sphere(m_radius * std::max({s.x, s.y, s.z}));
            break;
        case ShapeType::BOX:
            c.shape = ColliderShape::Box(0.5f * m_size * s);
            break;
        case ShapeType::CAPSULE: {
            const float radius = m_radius * std::max(s.x, s.z);
            const float half = 0.5f * m_height * s.y;
            // Takes the cap off the half height: radius 0.5 and height 2 leave 0.5. At scale (3,
            // 1, 1) it would be 1 - 1.5, so it clamps to 0.
            c.shape = ColliderShape::Capsule(radius, std::max(0.0f, half - radius));
            break;
        }
    }
    return c;
}

}  // namespace gp

GP_REFLECT_ENUM(gp::ShapeType, {{"SPHERE", gp::ShapeType::SPHERE},
                                {"BOX", gp::ShapeType::BOX},
                                {"CAPSULE", gp::ShapeType::CAPSULE}});

GP_REFLECT(gp::PhysicsShapeAuthoring) {
    t.Base<gp::Behaviour>();
    t.Field("m_shapeType", &gp::PhysicsShapeAuthoring::m_shapeType);
    t.Field("m_radius", &gp::PhysicsShapeAuthoring::m_radius);
    t.Field("m_size", &gp::PhysicsShapeAuthoring::m_size);
    t.Field("m_height", &gp::PhysicsShapeAuthoring::m_height);
    t.Field("m_friction", &gp::PhysicsShapeAuthoring::m_friction);
    t.Field("m_restitution", &gp::PhysicsShapeAuthoring::m_restitution);
    t.Field("m_rollingFriction", &gp::PhysicsShapeAuthoring::m_rollingFriction);
}
