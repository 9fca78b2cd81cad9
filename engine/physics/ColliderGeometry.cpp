/*
 * Measures a sphere against a collider shape by reducing the shape to its feature nearest the
 * sphere's centre. SphereVsShape picks the case: a sphere is one point, a capsule is the nearest
 * point of its core segment, and both end in PointVsPoint, while a box is handled in its own
 * frame. The segment helpers keep no state and accept segments of zero length.
 */
#include "engine/physics/ColliderGeometry.h"

#include <algorithm>
#include <cmath>

namespace gp {
namespace {

// Below this distance (squared) a direction is too short to normalise reliably.
constexpr float TINY_SQ = 1e-12f;

SphereContact PointVsPoint(const Vec3& center, float radius, const Vec3& point, float pointRadius) {
    const Vec3 d = center - point;
    const float d2 = glm::dot(d, d);
    SphereContact c;
    if (d2 > TINY_SQ) {
        const float dist = std::sqrt(d2);
        c.normal = d / dist;
        // Centres 3 apart with radii 1 and 1.5 leave a gap of 0.5; at 2 apart the result is -0.5.
        c.separation = dist - radius - pointRadius;
    } else {
        // Concentric: any direction separates; up is the one a resting body wants.
        c.normal = Vec3(0, 1, 0);
        c.separation = -radius - pointRadius;
    }
    return c;
}

// inverseRotation must undo rotation: it takes the centre into the box's frame, and rotation takes
// the normal back to world space.
SphereContact SphereVsBox(const Vec3& center, float radius, const Vec3& halfExtents, const Vec3& position,
                          const Quat& rotation, const Quat& inverseRotation) {
    const Vec3 local = inverseRotation * (center - position);
    const Vec3 clamped = glm::clamp(local, -halfExtents, halfExtents);
    const Vec3 d = local - clamped;
    const float d2 = glm::dot(d, d);
    SphereContact c;
    if (d2 > TINY_SQ) {
        const float dist = std::sqrt(d2);
        c.normal = rotation * (d / dist);
        c.separation = dist - radius;
        return c;
    }
    // Centre inside the box: leave through the nearest face.
    const Vec3 gap = halfExtents - glm::abs(local);
    // Ties keep the earlier axis. With half extents of 1 and local (0.9, 0, 0) the gaps are 0.1, 1
    // and 1, so x is chosen and a radius of 0.5 gives a separation of -0.6.
    int axis = 0;
    if (gap.y < gap[axis]) axis = 1;
    if (gap.z < gap[axis]) axis = 2;
    Vec3 n(0.0f);
    n[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
    c.normal = rotation * n;
    c.separation = -gap[axis] - radius;
    return c;
}

}  // namespace

Vec3 ClosestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Too short to divide by its squared length; either end will do.
    if (len2 <= TINY_SQ) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

void ClosestPointsOnSegments(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, Vec3* onP,
                             Vec3* onQ) {
    const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= TINY_SQ && e <= TINY_SQ) {
        *onP = p0;
        *onQ = q0;
        return;
    }
    if (a <= TINY_SQ) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= TINY_SQ) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments: any s works; 0 then the clamped t gives a closest pair.
            s = denom > TINY_SQ * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            // The best t for the chosen s. When it falls outside Q it is clamped to that end, and
            // s must be solved again for the end point.
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    *onP = p0 + d1 * s;
    *onQ = q0 + d2 * t;
}

void CapsuleSegment(const ColliderShape& capsule, const Vec3& position, const Quat& rotation, Vec3* a,
                    Vec3* b) {
    // A capsule shape runs along its own y, so any other direction has to be part of the rotation.
    const Vec3 axis = rotation * Vec3(0, capsule.HalfSegment(), 0);
    *a = position - axis;
    *b = position + axis;
}

SphereContact SphereVsShape(const Vec3& center, float radius, const ColliderShape& shape,
                            const Vec3& position, const Quat& rotation, const Quat& inverseRotation) {
    switch (shape.type) {
        case ShapeType::SPHERE:
            return PointVsPoint(center, radius, position, shape.Radius());
        case ShapeType::CAPSULE: {
            Vec3 a, b;
            CapsuleSegment(shape, position, rotation, &a, &b);
            return PointVsPoint(center, radius, ClosestPointOnSegment(center, a, b), shape.Radius());
        }
        case ShapeType::BOX:
            return SphereVsBox(center, radius, shape.HalfExtents(), position, rotation, inverseRotation);
    }
    return {};
}

}  // namespace gp
