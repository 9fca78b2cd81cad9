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
    bool IsBox = false;
    Vec3 P0{0.0f}, P1{0.0f};  // segment ends (equal for a point)
    Vec3 Center{0.0f};
    glm::mat3 Axes{1.0f};    // box axes as columns
    Vec3 Half{0.0f};
    float Radius = 0.0f;
};

Core MakeCore(const ColliderShape& shape, const Vec3& position, const Quat& rotation) {
    Core c;
    c.Center = position;
    switch (shape.Type) {
        case ShapeType::SPHERE:
            c.P0 = c.P1 = position;
            c.Radius = shape.Radius();
            break;
        case ShapeType::CAPSULE:
            CapsuleSegment(shape, position, rotation, &c.P0, &c.P1);
            c.Radius = shape.Radius();
            break;
        case ShapeType::BOX:
            c.IsBox = true;
            c.Axes = glm::mat3_cast(rotation);
            c.Half = shape.HalfExtents();
            break;
    }
    return c;
}

Vec3 AnyPerpendicular(const Vec3& d) {
    const Vec3 other = std::abs(d.x) < 0.57735f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return glm::normalize(glm::cross(d, other));
}

Vec3 ClosestOnBox(const Core& box, const Vec3& p) {
    const Vec3 local = glm::transpose(box.Axes) * (p - box.Center);
    return box.Center + box.Axes * glm::clamp(local, -box.Half, box.Half);
}

bool SegmentHitsBox(const Core& box, const Vec3& p0, const Vec3& p1) {
    // Slab test in the box's frame.
    const glm::mat3 toLocal = glm::transpose(box.Axes);
    const Vec3 a = toLocal * (p0 - box.Center), d = toLocal * (p1 - p0);
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < TINY) {
            if (std::abs(a[i]) > box.Half[i]) return false;
            continue;
        }
        float near = (-box.Half[i] - a[i]) / d[i], far = (box.Half[i] - a[i]) / d[i];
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
    if (glm::dot(p1 - p0, p1 - p0) <= TINY * TINY) return;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            Vec3 local(0.0f);
            local[u] = (corner & 1) ? box.Half[u] : -box.Half[u];
            local[v] = (corner & 2) ? box.Half[v] : -box.Half[v];
            Vec3 e0 = local, e1 = local;
            e0[axis] = -box.Half[axis];
            e1[axis] = box.Half[axis];
            Vec3 s, b;
            ClosestPointsOnSegments(p0, p1, box.Center + box.Axes * e0, box.Center + box.Axes * e1, &s, &b);
            consider(s, b);
        }
    }
}

// Separating-axis search over the given axes for two convex cores that overlap: the axis of least
// overlap, pointing from B to A, and that overlap.
struct AxisResult {
    Vec3 Axis{0, 1, 0};
    float Overlap = std::numeric_limits<float>::max();
    bool Separated = false;
};

float BoxExtent(const Core& box, const Vec3& axis) {
    return std::abs(glm::dot(box.Axes[0], axis)) * box.Half.x + std::abs(glm::dot(box.Axes[1], axis)) * box.Half.y +
           std::abs(glm::dot(box.Axes[2], axis)) * box.Half.z;
}

template <class ExtentA, class ExtentB>
void TestAxis(Vec3 axis, const Vec3& centerA, const Vec3& centerB, ExtentA&& extentA, ExtentB&& extentB,
              AxisResult* r) {
    const float len = glm::length(axis);
    if (len < 1e-5f) return;  // parallel edges give no axis of their own
    axis /= len;
    const float distance = glm::dot(centerA - centerB, axis);
    const float overlap = extentA(axis) + extentB(axis) - std::abs(distance);
    if (overlap < 0.0f) r->Separated = true;
    if (overlap < r->Overlap) {
        r->Overlap = overlap;
        r->Axis = distance < 0.0f ? -axis : axis;
    }
}

// A is a point or segment core, B a box. Direction points from B to A.
bool SegmentVsBox(const Core& seg, const Core& box, float radii, Penetration* out) {
    if (!SegmentHitsBox(box, seg.P0, seg.P1)) {
        Vec3 s, b;
        SegmentBoxClosest(box, seg.P0, seg.P1, &s, &b);
        const float d = glm::length(s - b);
        if (d >= radii) return false;
        out->Direction = d > TINY ? (s - b) / d : Vec3(0, 1, 0);
        out->Distance = radii - d;
        return true;
    }
    const Vec3 mid = 0.5f * (seg.P0 + seg.P1), dir = seg.P1 - seg.P0;
    auto segExtent = [&](const Vec3& axis) { return 0.5f * std::abs(glm::dot(dir, axis)); };
    auto boxExtent = [&](const Vec3& axis) { return BoxExtent(box, axis); };
    AxisResult r;
    for (int i = 0; i < 3; ++i) TestAxis(box.Axes[i], mid, box.Center, segExtent, boxExtent, &r);
    for (int i = 0; i < 3; ++i) TestAxis(glm::cross(dir, box.Axes[i]), mid, box.Center, segExtent, boxExtent, &r);
    out->Direction = r.Axis;
    out->Distance = r.Overlap + radii;
    return true;
}

bool BoxVsBox(const Core& a, const Core& b, Penetration* out) {
    auto extentA = [&](const Vec3& axis) { return BoxExtent(a, axis); };
    auto extentB = [&](const Vec3& axis) { return BoxExtent(b, axis); };
    AxisResult r;
    for (int i = 0; i < 3; ++i) TestAxis(a.Axes[i], a.Center, b.Center, extentA, extentB, &r);
    for (int i = 0; i < 3; ++i) TestAxis(b.Axes[i], a.Center, b.Center, extentA, extentB, &r);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) TestAxis(glm::cross(a.Axes[i], b.Axes[j]), a.Center, b.Center, extentA, extentB, &r);
    }
    if (r.Separated || r.Overlap <= 0.0f) return false;
    out->Direction = r.Axis;
    out->Distance = r.Overlap;
    return true;
}

bool SegmentVsSegment(const Core& a, const Core& b, Penetration* out) {
    Vec3 pa, pb;
    ClosestPointsOnSegments(a.P0, a.P1, b.P0, b.P1, &pa, &pb);
    const float radii = a.Radius + b.Radius;
    const float d = glm::length(pa - pb);
    if (d >= radii) return false;
    if (d > TINY) {
        out->Direction = (pa - pb) / d;
    } else {
        // The cores cross: leave at right angles to both, or to the one that has a direction.
        const Vec3 da = a.P1 - a.P0, db = b.P1 - b.P0;
        const Vec3 n = glm::cross(da, db);
        if (glm::dot(n, n) > TINY) {
            out->Direction = glm::normalize(n);
        } else if (glm::dot(da, da) > TINY) {
            out->Direction = AnyPerpendicular(glm::normalize(da));
        } else if (glm::dot(db, db) > TINY) {
            out->Direction = AnyPerpendicular(glm::normalize(db));
        } else {
            out->Direction = Vec3(0, 1, 0);
        }
    }
    out->Distance = radii - d;
    return true;
}

}  // namespace

bool ComputePenetration(const ColliderShape& a, const Vec3& positionA, const Quat& rotationA,
                        const ColliderShape& b, const Vec3& positionB, const Quat& rotationB,
                        Penetration* result) {
    const Core ca = MakeCore(a, positionA, rotationA), cb = MakeCore(b, positionB, rotationB);
    Penetration p;
    bool hit;
    if (ca.IsBox && cb.IsBox) {
        hit = BoxVsBox(ca, cb, &p);
    } else if (cb.IsBox) {
        hit = SegmentVsBox(ca, cb, ca.Radius, &p);
    } else if (ca.IsBox) {
        hit = SegmentVsBox(cb, ca, cb.Radius, &p);
        p.Direction = -p.Direction;
    } else {
        hit = SegmentVsSegment(ca, cb, &p);
    }
    if (hit && p.Distance > 0.0f) {
        if (result) *result = p;
        return true;
    }
    return false;
}

}  // namespace gp
