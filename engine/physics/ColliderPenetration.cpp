/*
 * Decides whether two collider shapes overlap and, if so, which direction and distance part them.
 * ComputePenetration turns each shape into a core with a radius, then picks one of three tests by
 * which cores are boxes. Cores that stay apart are compared by their closest points, with the
 * radii closing the gap; a box that the other core itself meets needs the axis of least overlap
 * instead. The final direction points from B to A, so A moves along it to get clear.
 */
#include "engine/physics/ColliderPenetration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/ColliderGeometry.h"

namespace gp {
namespace {

constexpr float TINY = 1e-6f;

// Every shape is a core (a point, a segment or a box) swept by a radius.
struct Core {
    bool isBox = false;
    Vec3 p0{0.0f}, p1{0.0f};  // segment ends (equal for a point)
    Vec3 center{0.0f};
    glm::mat3 axes{1.0f};  // box axes as columns
    Vec3 half{0.0f};
    float radius = 0.0f;
};

Core MakeCore(const ColliderShape& shape, const Vec3& position, const Quat& rotation) {
    Core c;
    c.center = position;
    switch (shape.type) {
        // A sphere is a segment of zero length, so it goes through the same tests as a capsule.
        case ShapeType::SPHERE:
            c.p0 = c.p1 = position;
            c.radius = shape.Radius();
            break;
        case ShapeType::CAPSULE:
            CapsuleSegment(shape, position, rotation, &c.p0, &c.p1);
            c.radius = shape.Radius();
            break;
        case ShapeType::BOX:
            c.isBox = true;
            // The rotation must be unit length: the box functions use the transpose of these axes
            // as their inverse.
            c.axes = glm::mat3_cast(rotation);
            c.half = shape.HalfExtents();
            break;
    }
    return c;
}

// d must be unit length. When |d.x| is at least 0.57735, |d.y| is at most about 0.82, so y is far
// enough from parallel for the cross product to normalise.
Vec3 AnyPerpendicular(const Vec3& d) {
    const Vec3 other = std::abs(d.x) < 0.57735f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return glm::normalize(glm::cross(d, other));
}

Vec3 ClosestOnBox(const Core& box, const Vec3& p) {
    const Vec3 local = glm::transpose(box.axes) * (p - box.center);
    return box.center + box.axes * glm::clamp(local, -box.half, box.half);
}

bool SegmentHitsBox(const Core& box, const Vec3& p0, const Vec3& p1) {
    // Slab test in the box's frame.
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const Vec3 a = toLocal * (p0 - box.center), d = toLocal * (p1 - p0);
    // [t0, t1] is the part of the segment inside the slabs tested so far; once it is empty the
    // segment misses the box.
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this slab: dividing by d would blow up, so only the position counts. A core
        // of zero length comes here on all three axes, which makes the test plain containment.
        if (std::abs(d[i]) < TINY) {
            if (std::abs(a[i]) > box.half[i]) return false;
            continue;
        }
        // With a = -3, d = 4 and a half extent of 1 the segment enters at 0.5 and leaves at 1. A
        // negative d gives the two in reverse, hence the swap.
        float near = (-box.half[i] - a[i]) / d[i], far = (box.half[i] - a[i]) / d[i];
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) return false;
    }
    return true;
}

// Closest points of a segment (or point) and a box that it does not meet. The closest pair has an
// end of the segment on one side or an edge of the box on the other, so those are all we try.
void SegmentBoxClosest(const Core& box, const Vec3& p0, const Vec3& p1, Vec3* onSegment, Vec3* onBox) {
    float best = std::numeric_limits<float>::max();
    auto consider = [&](const Vec3& s, const Vec3& b) {
        const float d2 = glm::dot(s - b, s - b);
        if (d2 < best) {
            best = d2;
            *onSegment = s;
            *onBox = b;
        }
    };
    consider(p0, ClosestOnBox(box, p0));
    consider(p1, ClosestOnBox(box, p1));
    // For a point the clamped position is already the answer, so the edges are skipped.
    if (glm::dot(p1 - p0, p1 - p0) <= TINY * TINY) return;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        // The four edges along this axis: the bits of corner pick the signs on the other two, so
        // for x corner 1 is the edge at +y, -z.
        for (int corner = 0; corner < 4; ++corner) {
            Vec3 local(0.0f);
            local[u] = (corner & 1) ? box.half[u] : -box.half[u];
            local[v] = (corner & 2) ? box.half[v] : -box.half[v];
            Vec3 e0 = local, e1 = local;
            e0[axis] = -box.half[axis];
            e1[axis] = box.half[axis];
            Vec3 s, b;
            ClosestPointsOnSegments(p0, p1, box.center + box.axes * e0, box.center + box.axes * e1, &s, &b);
            consider(s, b);
        }
    }
}

// Separating-axis search over the given axes for two convex cores that overlap: the axis of least
// overlap, pointing from B to A, and that overlap.
struct AxisResult {
    Vec3 axis{0, 1, 0};
    float overlap = std::numeric_limits<float>::max();
    bool separated = false;
};

float BoxExtent(const Core& box, const Vec3& axis) {
    return std::abs(glm::dot(box.axes[0], axis)) * box.half.x +
           std::abs(glm::dot(box.axes[1], axis)) * box.half.y +
           std::abs(glm::dot(box.axes[2], axis)) * box.half.z;
}

template <class ExtentA, class ExtentB>
void TestAxis(Vec3 axis, const Vec3& centerA, const Vec3& centerB, ExtentA&& extentA, ExtentB&& extentB,
              AxisResult* r) {
    const float len = glm::length(axis);
    if (len < 1e-5f) return;  // parallel edges give no axis of their own
    axis /= len;
    const float distance = glm::dot(centerA - centerB, axis);
    // Half widths of 0.5 each with centres 0.8 apart along the axis overlap by 0.2.
    const float overlap = extentA(axis) + extentB(axis) - std::abs(distance);
    if (overlap < 0.0f) r->separated = true;
    // Strictly less, so a tie keeps the axis tested first; the callers test face axes before edge
    // crosses.
    if (overlap < r->overlap) {
        r->overlap = overlap;
        r->axis = distance < 0.0f ? -axis : axis;
    }
}

// A is a point or segment core, B a box. Direction points from B to A.
bool SegmentVsBox(const Core& seg, const Core& box, float radii, Penetration* out) {
    if (!SegmentHitsBox(box, seg.p0, seg.p1)) {
        Vec3 s, b;
        SegmentBoxClosest(box, seg.p0, seg.p1, &s, &b);
        const float d = glm::length(s - b);
        if (d >= radii) return false;
        out->direction = d > TINY ? (s - b) / d : Vec3(0, 1, 0);
        out->distance = radii - d;
        return true;
    }
    const Vec3 mid = 0.5f * (seg.p0 + seg.p1), dir = seg.p1 - seg.p0;
    auto segExtent = [&](const Vec3& axis) { return 0.5f * std::abs(glm::dot(dir, axis)); };
    auto boxExtent = [&](const Vec3& axis) { return BoxExtent(box, axis); };
    AxisResult r;
    for (int i = 0; i < 3; ++i) TestAxis(box.axes[i], mid, box.center, segExtent, boxExtent, &r);
    for (int i = 0; i < 3; ++i)
        TestAxis(glm::cross(dir, box.axes[i]), mid, box.center, segExtent, boxExtent, &r);
    out->direction = r.axis;
    // The core has to leave the box and then clear it by its radius: a point 0.1 inside a face
    // with radius 0.5 must move 0.6.
    out->distance = r.overlap + radii;
    return true;
}

bool BoxVsBox(const Core& a, const Core& b, Penetration* out) {
    auto extentA = [&](const Vec3& axis) { return BoxExtent(a, axis); };
    auto extentB = [&](const Vec3& axis) { return BoxExtent(b, axis); };
    AxisResult r;
    for (int i = 0; i < 3; ++i) TestAxis(a.axes[i], a.center, b.center, extentA, extentB, &r);
    for (int i = 0; i < 3; ++i) TestAxis(b.axes[i], a.center, b.center, extentA, extentB, &r);
    // Boxes that pass edge to edge can be apart although no face axis shows it, so the cross
    // products of their edges are tried too.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            TestAxis(glm::cross(a.axes[i], b.axes[j]), a.center, b.center, extentA, extentB, &r);
    }
    if (r.separated || r.overlap <= 0.0f) return false;
    out->direction = r.axis;
    out->distance = r.overlap;
    return true;
}

bool SegmentVsSegment(const Core& a, const Core& b, Penetration* out) {
    Vec3 pa, pb;
    ClosestPointsOnSegments(a.p0, a.p1, b.p0, b.p1, &pa, &pb);
    const float radii = a.radius + b.radius;
    const float d = glm::length(pa - pb);
    if (d >= radii) return false;
    if (d > TINY) {
        out->direction = (pa - pb) / d;
    } else {
        // The cores cross: leave at right angles to both, or to the one that has a direction.
        const Vec3 da = a.p1 - a.p0, db = b.p1 - b.p0;
        const Vec3 n = glm::cross(da, db);
        if (glm::dot(n, n) > TINY) {
            out->direction = glm::normalize(n);
        } else if (glm::dot(da, da) > TINY) {
            out->direction = AnyPerpendicular(glm::normalize(da));
        } else if (glm::dot(db, db) > TINY) {
            out->direction = AnyPerpendicular(glm::normalize(db));
        } else {
            out->direction = Vec3(0, 1, 0);
        }
    }
    // Radii of 0.5 and 0.3 with cores 0.6 apart give a depth of 0.2; crossing cores give nearly
    // the full 0.8.
    out->distance = radii - d;
    return true;
}

}  // namespace

bool ComputePenetration(const ColliderShape& a, const Vec3& positionA, const Quat& rotationA,
                        const ColliderShape& b, const Vec3& positionB, const Quat& rotationB,
                        Penetration* result) {
    const Core ca = MakeCore(a, positionA, rotationA), cb = MakeCore(b, positionB, rotationB);
    Penetration p;
    bool hit;
    if (ca.isBox && cb.isBox) {
        hit = BoxVsBox(ca, cb, &p);
    } else if (cb.isBox) {
        hit = SegmentVsBox(ca, cb, ca.radius, &p);
    } else if (ca.isBox) {
        // SegmentVsBox takes the segment first, so with the shapes swapped its direction runs from
        // A to B and has to be turned round.
        hit = SegmentVsBox(cb, ca, cb.radius, &p);
        p.direction = -p.direction;
    } else {
        hit = SegmentVsSegment(ca, cb, &p);
    }
    // *result is written only on a hit, and result may be null when the caller needs just the
    // answer.
    if (hit && p.distance > 0.0f) {
        if (result) *result = p;
        return true;
    }
    return false;
}

}  // namespace gp
