#include "engine/base/Math.h"

#include <cmath>

namespace gp {

Quat EulerDegrees(float x, float y, float z) {
    const Quat qx = glm::angleAxis(glm::radians(x), Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(glm::radians(y), Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(glm::radians(z), Vec3(0, 0, 1));
    // z first, then x, then y: the rightmost factor applies first.
    return qy * qx * qz;
}

Vec3 ToEulerDegrees(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    const Mat4 m = glm::mat4_cast(q);
    // For R = Ry * Rx * Rz: m[2][1] (column 2, row 1) = -sin(x).
    const float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.9999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float radians) {
        float d = glm::degrees(radians);
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Vec3 SlerpVector(const Vec3& a, const Vec3& b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float la = glm::length(a);
    const float lb = glm::length(b);
    const float length = la + (lb - la) * t;
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const Vec3 da = a / la;
    const Vec3 db = b / lb;
    const float cosAngle = glm::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    if (angle < 1e-5f) return da * length;
    Vec3 axis = glm::cross(da, db);
    if (glm::dot(axis, axis) < 1e-12f) {
        // Opposite directions: any great circle will do; turn about an axis across both.
        axis = glm::cross(da, std::abs(da.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    }
    const Quat turn = glm::angleAxis(angle * t, glm::normalize(axis));
    return (turn * da) * length;
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // forward parallel to up: any right axis perpendicular to forward will do
        r = glm::cross(std::abs(f.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace gp
