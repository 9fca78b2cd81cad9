#pragma once
// The geometry of a collider as a small value. A grain's collider is one entry in a packed column,
// never a pointer to a shape on the heap.
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/physics/Aabb.h"

namespace gp {

enum class ShapeType : std::uint8_t { SPHERE = 0, BOX = 1, CAPSULE = 2 };

struct ColliderShape {
    ShapeType type = ShapeType::SPHERE;
    // SPHERE: x = radius. BOX: half extents along the local axes. CAPSULE: x = radius, y = half
    // the length of the core segment, which runs along the local y axis (caps not included).
    // World units, all >= 0.
    Vec3 size{0.5f, 0.0f, 0.0f};

    static ColliderShape Sphere(float radius) { return {ShapeType::SPHERE, {radius, 0, 0}}; }
    static ColliderShape Box(const Vec3& halfExtents) { return {ShapeType::BOX, halfExtents}; }
    static ColliderShape Capsule(float radius, float halfSegment) {
        return {ShapeType::CAPSULE, {radius, halfSegment, 0}};
    }

    float Radius() const { return type == ShapeType::BOX ? 0.0f : size.x; }
    float HalfSegment() const { return type == ShapeType::CAPSULE ? size.y : 0.0f; }
    const Vec3& HalfExtents() const { return size; }
    // Radius of the smallest sphere about the shape's origin that holds the whole shape.
    float BoundingRadius() const;
    // Bounds of the shape placed at `position` with `rotation`.
    Aabb WorldBounds(const Vec3& position, const Quat& rotation) const;
    // Principal moments of inertia (kg m^2 for a mass in kg) about the local axes, for a solid
    // body of this shape and uniform density.
    Vec3 Inertia(float mass) const;

    bool operator==(const ColliderShape&) const = default;
};

}  // namespace gp
