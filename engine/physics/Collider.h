#pragma once
// Base of the colliders of scene objects. The shape follows its object's Transform (position,
// rotation and world scale) and takes part in object physics while the collider is enabled on an
// active object: trigger contacts, rigid bodies, queries and penetration tests.
//
// A collider that is not a trigger and has no dynamic Rigidbody on its object is static: it is
// fed to the entity physics step's registry of scene colliders, so grains collide with it, and
// its pose there follows the object before every entity step.
//
// Fields shared by every collider (scene files):
//   "m_isTrigger": false, "m_friction": 0.5, "m_restitution": 0, "m_rollingFriction": 0
#include "engine/base/Math.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/StaticColliderSet.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace gp {

class Rigidbody;

// A collider's shape placed in the world, in the terms of the entity physics' shapes.
struct WorldShape {
    ColliderShape shape;
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
};

class Collider : public Behaviour {
public:
    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool isTrigger) { m_isTrigger = isTrigger; }
    PhysicsMaterial GetMaterial() const { return {m_friction, m_restitution, m_rollingFriction}; }
    void SetMaterial(const PhysicsMaterial& material);
    // The Rigidbody on the same object, if any (bodies take the colliders of their own object).
    Rigidbody* GetAttachedRigidbody() const;

    // World-space box around the collider at its object's current pose (zero-sized at the
    // object's position for a collider without a shape).
    Bounds GetBounds() const;
    // The shape at the object's current pose, scale applied; false when there is none (a mesh
    // collider without a mesh).
    bool GetWorldShape(WorldShape* out) const;
    // The same with the object at `position` and `rotation` instead, its world scale kept.
    bool GetShapeAt(const Vec3& position, const Quat& rotation, WorldShape* out) const;
    // Whether penetration tests and trigger contacts can use the shape: all but non-convex meshes.
    virtual bool IsConvex() const { return true; }
    // Enabled on an active object, so object physics sees it.
    bool IsInPhysics() const { return m_physicsSlot >= 0; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    struct LocalShape {
        ColliderShape shape;    // world units
        Vec3 offset{0.0f};      // from the object's origin along its own axes, scale applied
        Quat turn{1, 0, 0, 0};  // relative to the object's rotation
    };
    // The subclass's part: its shape with the object's world scale applied.
    virtual bool GetLocalShape(const Vec3& scale, LocalShape* out) const = 0;

private:
    friend class ObjectPhysics;
    bool m_isTrigger = false;
    float m_friction = 0.5f;
    float m_restitution = 0.0f;
    float m_rollingFriction = 0.0f;

    // Object physics' bookkeeping.
    int m_physicsSlot = -1;  // index in its list of enabled colliders
    bool m_fed = false;      // in the entity step's registry under m_staticId
    StaticColliderId m_staticId;
    WorldShape m_fedShape;  // as last fed, to skip unchanged poses
    PhysicsMaterial m_fedMaterial;
    GP_REFLECT_ACCESS(Collider);
};

}  // namespace gp
