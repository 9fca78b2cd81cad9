#pragma once
// The authored collider of a scene object that is converted into an entity (ConvertToEntity).
// Sizes are in the object's own units and take its world scale at conversion, so a sphere of
// radius 0.5 on an object scaled to 0.08 collides with radius 0.04. Without a PhysicsBodyAuthoring
// beside it the entity is a static collider.
//
//   { "type": "PhysicsShapeAuthoring", "fields": { "m_shapeType": "BOX", "m_size": [10, 0.1, 15],
//     "m_friction": 0.8 } }
#include "engine/base/Math.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace gp {

class PhysicsShapeAuthoring final : public Behaviour {
public:
    // The collider with the object's world scale applied.
    PhysicsCollider ToCollider(const Vec3& worldScale) const;

private:
    ShapeType m_shapeType = ShapeType::SPHERE;
    float m_radius = 0.5f;  // SPHERE, CAPSULE
    Vec3 m_size{1.0f};      // BOX: full extents along the local axes
    float m_height = 2.0f;  // CAPSULE: end to end along local y, caps included
    float m_friction = 0.5f;
    float m_restitution = 0.0f;
    float m_rollingFriction = 0.0f;
    GP_REFLECT_ACCESS(PhysicsShapeAuthoring);
};

}  // namespace gp
