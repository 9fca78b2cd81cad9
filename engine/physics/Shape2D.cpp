/*
 * Tests flat circles and turned boxes for overlap and computes their bounds. Overlaps picks the
 * pair test from the two isBox flags, and each test compares strictly, so touching shapes stay
 * apart.
 */
#include "engine/physics/Shape2D.h"

#include <cmath>

namespace gp {
namespace {

Vec2 AxisY(const Shape2D& box) { return {-box.axisX.y, box.axisX.x}; }

// Half the width of the box's projection on the unit vector `axis`. Half extents (2, 1) turned by
// 45 degrees reach 0.707 * 2 + 0.707 * 1 = 2.12 along x.
float BoxExtent(const Shape2D& box, const Vec2& axis) {
    return std::abs(glm::dot(box.axisX, axis)) * box.halfExtents.x +
           std::abs(glm::dot(AxisY(box), axis)) * box.halfExtents.y;
}

bool CircleCircle(const Shape2D& a, const Shape2D& b) {
    const Vec2 d = a.center - b.center;
    const float r = a.radius + b.radius;
    return glm::dot(d, d) < r * r;
}

bool CircleBox(const Shape2D& circle, const Shape2D& box) {
    const Vec2 d = circle.center - box.center;
    const Vec2 local(glm::dot(d, box.axisX), glm::dot(d, AxisY(box)));
    // In box axes the clamp yields the nearest box point. A circle centre inside the box is its
    // own nearest point, so the gap is 0.
    const Vec2 nearest = glm::clamp(local, -box.halfExtents, box.halfExtents);
    const Vec2 gap = local - nearest;
    return glm::dot(gap, gap) < circle.radius * circle.radius;
}

bool BoxBox(const Shape2D& a, const Shape2D& b) {
    // Separating axes: the two axes of each box.
    const Vec2 axes[4] = {a.axisX, AxisY(a), b.axisX, AxisY(b)};
    const Vec2 d = a.center - b.center;
    for (const Vec2& axis : axes) {
        if (std::abs(glm::dot(d, axis)) >= BoxExtent(a, axis) + BoxExtent(b, axis)) return false;
    }
    return true;
}

}  // namespace

Aabb Shape2D::Bounds() const {
    Vec2 e = isBox ? Vec2(std::abs(axisX.x) * halfExtents.x + std::abs(axisX.y) * halfExtents.y,
                          std::abs(axisX.y) * halfExtents.x + std::abs(axisX.x) * halfExtents.y)
                   : Vec2(radius);
    return {Vec3(center - e, 0.0f), Vec3(center + e, 0.0f)};
}

bool Overlaps(const Shape2D& a, const Shape2D& b) {
    if (a.isBox && b.isBox) return BoxBox(a, b);
    // CircleBox wants the circle first; overlap is symmetric, so swapping is harmless.
    if (a.isBox) return CircleBox(b, a);
    if (b.isBox) return CircleBox(a, b);
    return CircleCircle(a, b);
}

}  // namespace gp
