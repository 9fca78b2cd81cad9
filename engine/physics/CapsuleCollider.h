#pragma once
// A capsule collider: `m_height` end to end (caps included) along the axis `m_direction` of the
// object, `m_radius` round it, about `m_center`. The axis's scale stretches the height, the larger
// of the other two scales the radius; a height below twice the radius leaves a sphere.
//
//   { "type": "CapsuleCollider",
//     "fields": { "m_isTrigger": true, "m_radius": 0.5, "m_height": 3, "m_direction": "Y" } }
#include <cstdint>

#include "engine/physics/Collider.h"

namespace gp {

class CapsuleCollider final : public Collider {
public:
    enum class Direction : std::uint8_t { X = 0, Y = 1, Z = 2 };

    const Vec3& GetCenter() const { return m_center; }
    void SetCenter(const Vec3& center) { m_center = center; }
    float GetRadius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    float GetHeight() const { return m_height; }
    void SetHeight(float height) { m_height = height; }
    Direction GetDirection() const { return m_direction; }
    void SetDirection(Direction direction) { m_direction = direction; }

protected:
    bool GetLocalShape(const Vec3& scale, LocalShape* out) const override;

private:
    Vec3 m_center{0.0f};
    float m_radius = 0.5f;  // object units, >= 0
    float m_height = 2.0f;  // object units, caps included
    Direction m_direction = Direction::Y;
    GP_REFLECT_ACCESS(CapsuleCollider);
};

}  // namespace gp
