/*
 * Answers size and mass questions about a collider with one switch over the shape type, reading
 * the shared size vector differently in each case. The functions keep no state. The world bounds
 * depend on the pose, while the bounding radius and the inertia stay in the shape's own frame.
 */
#include "engine/physics/ColliderShape.h"

#include <cmath>

namespace gp {

float ColliderShape::BoundingRadius() const {
    switch (type) {
        case ShapeType::SPHERE:
            return size.x;
        case ShapeType::CAPSULE:
            return size.x + size.y;
        case ShapeType::BOX:
            // A box reaches furthest at its corners, so half extents (2, 3, 6) give 7.
            return glm::length(size);
    }
    return 0.0f;
}

Aabb ColliderShape::WorldBounds(const Vec3& position, const Quat& rotation) const {
    switch (type) {
        case ShapeType::SPHERE:
            return Aabb::FromCenter(position, Vec3(size.x));
        case ShapeType::CAPSULE: {
            const Vec3 axis = rotation * Vec3(0, size.y, 0);
            // Half the core segment is turned into world space and the radius added on every axis.
            // Lying along x with half segment 2 and radius 1, the capsule gets extents (3, 1, 1).
            return Aabb::FromCenter(position, glm::abs(axis) + Vec3(size.x));
        }
        case ShapeType::BOX: {
            // The extent along each world axis is the sum of the rotated half extents' magnitudes.
            const glm::mat3 r = glm::mat3_cast(rotation);
            const Vec3 e = glm::abs(r[0]) * size.x + glm::abs(r[1]) * size.y + glm::abs(r[2]) * size.z;
            return Aabb::FromCenter(position, e);
        }
    }
    return Aabb::FromCenter(position, Vec3(0.0f));
}

Vec3 ColliderShape::Inertia(float mass) const {
    switch (type) {
        case ShapeType::SPHERE:
            return Vec3(0.4f * mass * size.x * size.x);
        case ShapeType::BOX: {
            const Vec3 d = 2.0f * size;
            const float k = mass / 12.0f;
            return {k * (d.y * d.y + d.z * d.z), k * (d.x * d.x + d.z * d.z), k * (d.x * d.x + d.y * d.y)};
        }
        case ShapeType::CAPSULE: {
            // A cylinder plus two hemispheres, the mass shared by volume.
            const float r = size.x, h = 2.0f * size.y;
            const float cylinderVolume = 3.14159265f * r * r * h;
            const float ballVolume = 4.0f / 3.0f * 3.14159265f * r * r * r;
            const float total = cylinderVolume + ballVolume;
            if (total <= 0.0f) return Vec3(0.0f);
            const float mc = mass * cylinderVolume / total, mb = mass * ballVolume / total;
            const float axial = mc * r * r * 0.5f + mb * 0.4f * r * r;
            const float hemisphereOffset = h * 0.5f + 3.0f * r / 8.0f;
            // The 3r/8 terms shift each hemisphere's inertia from the ball centre to its own
            // centroid, then out to the capsule's middle. With h = 0 they cancel, leaving a ball's
            // 0.4 m r^2.
            const float transverse = mc * (r * r / 4.0f + h * h / 12.0f) +
                                     mb * (0.4f * r * r + hemisphereOffset * hemisphereOffset) -
                                     mb * (3.0f * r / 8.0f) * (3.0f * r / 8.0f);
            return {transverse, axial, transverse};
        }
    }
    return Vec3(0.0f);
}

}  // namespace gp
