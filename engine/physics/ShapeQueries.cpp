/*
 * Casts rays at spheres, boxes, capsules and triangles, and finds the point of a triangle nearest
 * to a given one. RaycastShape chooses the test by shape type; a capsule is treated as a cylinder
 * side plus a sphere at each end. The shape tests need a unit direction and miss when the ray
 * starts inside or on the surface. Results are written only on a hit.
 */
#include "engine/physics/ShapeQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/ColliderGeometry.h"

namespace gp {
namespace {

// Compared with a length for ray components in RayBox, but with squared lengths in RayCapsule.
constexpr float TINY = 1e-7f;

// Nearest t >= 0 at which the ray enters the sphere; false when it misses or starts inside.
bool RaySphere(const Vec3& origin, const Vec3& direction, const Vec3& center, float radius, float* t) {
    const Vec3 m = origin - center;
    const float c = glm::dot(m, m) - radius * radius;
    if (c <= 0.0f) return false;
    const float b = glm::dot(m, direction);
    if (b > 0.0f) return false;  // outside and pointing away
    // With a unit direction the hits solve t * t + 2 * b * t + c = 0. From 5 units in front of a
    // sphere of radius 1, b = -5 and c = 24, so disc = 1 and the nearer root is 5 - 1 = 4.
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    *t = -b - std::sqrt(disc);
    return true;
}

bool RayBox(const Vec3& halfExtents, const Vec3& position, const Quat& rotation, const Vec3& origin,
            const Vec3& direction, float maxDistance, RayHit* hit) {
    // In the box's own frame the faces are axis-aligned. Rotation keeps lengths, so the t found
    // there is also the world distance.
    const Quat inverse = glm::conjugate(rotation);
    const Vec3 o = inverse * (origin - position), d = inverse * direction;
    if (glm::all(glm::lessThanEqual(glm::abs(o), halfExtents))) return false;
    float tNear = 0.0f, tFar = maxDistance;
    int nearAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the ray is either between
        // them for its whole length or never.
        if (std::abs(d[i]) < TINY) {
            if (std::abs(o[i]) > halfExtents[i]) return false;
            continue;
        }
        float t0 = (-halfExtents[i] - o[i]) / d[i], t1 = (halfExtents[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        // The ray is inside the box once it has passed the last of the near faces, so the largest
        // t0 wins and its axis gives the normal. From x = -3 towards +x at half extent 1, t0 = 2
        // and t1 = 4: distance 2, normal -x.
        if (t0 > tNear) {
            tNear = t0;
            nearAxis = i;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    if (nearAxis < 0) return false;
    Vec3 n(0.0f);
    n[nearAxis] = d[nearAxis] > 0.0f ? -1.0f : 1.0f;
    hit->distance = tNear;
    hit->normal = rotation * n;
    return true;
}

bool RayCapsule(const ColliderShape& shape, const Vec3& position, const Quat& rotation, const Vec3& origin,
                const Vec3& direction, float maxDistance, RayHit* hit) {
    Vec3 a, b;
    CapsuleSegment(shape, position, rotation, &a, &b);
    const float r = shape.Radius();
    const Vec3 closest = ClosestPointOnSegment(origin, a, b);
    if (glm::dot(origin - closest, origin - closest) <= r * r) return false;

    float best = std::numeric_limits<float>::max();
    // The side: the ray against the infinite cylinder about the core, kept where it lies between
    // the ends.
    const Vec3 axis = b - a;
    const float axisLength2 = glm::dot(axis, axis);
    // A core of almost no length has no side to hit; the end spheres below cover it.
    if (axisLength2 > TINY) {
        const Vec3 u = axis / std::sqrt(axisLength2);
        const Vec3 m = origin - a;
        // Dropping the parts along the core leaves a ray against a circle. dPerp is shorter than
        // unit length for a slanted ray, hence the factor qa in the quadratic.
        const Vec3 dPerp = direction - glm::dot(direction, u) * u, mPerp = m - glm::dot(m, u) * u;
        const float qa = glm::dot(dPerp, dPerp), qb = glm::dot(dPerp, mPerp),
                    qc = glm::dot(mPerp, mPerp) - r * r;
        const float disc = qb * qb - qa * qc;
        if (qa > TINY && disc >= 0.0f) {
            const float t = (-qb - std::sqrt(disc)) / qa;
            const float along = glm::dot(m + t * direction, u);
            if (t >= 0.0f && along >= 0.0f && along * along <= axisLength2) best = t;
        }
    }
    float t;
    // The shape is the union of side and ends, so the earliest entry into one of them is the entry
    // into the capsule.
    if (RaySphere(origin, direction, a, r, &t)) best = std::min(best, t);
    if (RaySphere(origin, direction, b, r, &t)) best = std::min(best, t);
    if (best > maxDistance) return false;
    const Vec3 point = origin + best * direction;
    hit->distance = best;
    // The normal points from the nearest core point to the hit, which holds for the side and the
    // round ends alike.
    hit->normal = glm::normalize(point - ClosestPointOnSegment(point, a, b));
    return true;
}

}  // namespace

bool RaycastShape(const ColliderShape& shape, const Vec3& position, const Quat& rotation, const Vec3& origin,
                  const Vec3& direction, float maxDistance, RayHit* hit) {
    switch (shape.type) {
        case ShapeType::SPHERE: {
            float t;
            // RaySphere knows no maximum distance, and it sets t only when it succeeds, so the
            // range check has to come second.
            if (!RaySphere(origin, direction, position, shape.Radius(), &t) || t > maxDistance) return false;
            hit->distance = t;
            hit->normal = glm::normalize(origin + t * direction - position);
            return true;
        }
        case ShapeType::BOX:
            return RayBox(shape.HalfExtents(), position, rotation, origin, direction, maxDistance, hit);
        case ShapeType::CAPSULE:
            return RayCapsule(shape, position, rotation, origin, direction, maxDistance, hit);
    }
    return false;
}

bool RaycastTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b, const Vec3& c,
                     float* t) {
    // Moller-Trumbore.
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = glm::cross(direction, e2);
    const float det = glm::dot(e1, p);
    // Near zero when the ray runs parallel to the plane or the triangle has no area. Testing the
    // absolute value lets both windings through.
    if (std::abs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const Vec3 s = origin - a;
    // u and v are the weights of b and c at the hit; a has the rest, 1 - u - v.
    const float u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    // Measured in lengths of `direction`: a plane 1 unit away, met head-on by a direction of
    // length 2, gives 0.5.
    const float hitT = glm::dot(e2, q) * inv;
    if (hitT < 0.0f) return false;
    *t = hitT;
    return true;
}

Vec3 ClosestPointOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    // Voronoi regions of the vertices, then the edges, then the face (Ericson, Real-Time
    // Collision Detection, 5.1.5).
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 equals the squared length of ab, and the sign tests keep the ratio within 0..1. On
    // an edge of length 4, a point 1 unit along has d1 = 4 and d3 = -12, giving 4 / 16 = 0.25.
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Here p lies over the face, and va, vb and vc are in proportion to the weights of a, b and c;
    // denom holds the reciprocal of their sum.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace gp
