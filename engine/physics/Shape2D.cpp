#include "engine/physics/Shape2D.h"

#include <cmath>

namespace gp {
namespace {

Vec2 AxisY(const Shape2D& box) { return {-box.AxisX.y, box.AxisX.x}; }

float BoxExtent(const Shape2D& box, const Vec2& axis) {
    return std::abs(glm::dot(box.AxisX, axis)) * box.HalfExtents.x +
           std::abs(glm::dot(AxisY(box), axis)) * box.HalfExtents.y;
}

bool CircleCircle(const Shape2D& a, const Shape2D& b) {
    const Vec2 d = a.Center - b.Center;
    const float r = a.Radius + b.Radius;
    return glm::dot(d, d) < r * r;
}

bool CircleBox(const Shape2D& circle, const Shape2D& box) {
    const Vec2 d = circle.Center - box.Center;
    const Vec2 local(glm::dot(d, box.AxisX), glm::dot(d, AxisY(box)));
    const Vec2 nearest = glm::clamp(local, -box.HalfExtents, box.HalfExtents);
    const Vec2 gap = local - nearest;
    return glm::dot(gap, gap) < circle.Radius * circle.Radius;
}

bool BoxBox(const Shape2D& a, const Shape2D& b) {
    // Separating axes: the two axes of each box.
    const Vec2 axes[4] = {a.AxisX, AxisY(a), b.AxisX, AxisY(b)};
    const Vec2 d = a.Center - b.Center;
    for (const Vec2& axis : axes) {
        if (std::abs(glm::dot(d, axis)) >= BoxExtent(a, axis) + BoxExtent(b, axis)) return false;
    }
    return true;
}

}  // namespace

Aabb Shape2D::Bounds() const {
    Vec2 e = IsBox ? Vec2(std::abs(AxisX.x) * HalfExtents.x + std::abs(AxisX.y) * HalfExtents.y,
                          std::abs(AxisX.y) * HalfExtents.x + std::abs(AxisX.x) * HalfExtents.y)
                   : Vec2(Radius);
    return {Vec3(Center - e, 0.0f), Vec3(Center + e, 0.0f)};
}

bool Overlaps(const Shape2D& a, const Shape2D& b) {
    if (a.IsBox && b.IsBox) return BoxBox(a, b);
    if (a.IsBox) return CircleBox(b, a);
    if (b.IsBox) return CircleBox(a, b);
    return CircleCircle(a, b);
}

}  // namespace gp
