#pragma once
// A sphere collider about `m_center`. Under a non-uniform scale it stays a sphere, of the radius
// times the largest of the three scales, so it always covers the scaled mesh it stands for.
//
//   { "type": "SphereCollider", "fields": { "m_radius": 0.25, "m_isTrigger": true } }
#include "engine/physics/Collider.h"

namespace gp {

class SphereCollider final : public Collider {
public:
    const Vec3& GetCenter() const { return m_center; }
    void SetCenter(const Vec3& center) { m_center = center; }
    float GetRadius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }

protected:
    bool GetLocalShape(const Vec3& scale, LocalShape* out) const override;

private:
    Vec3 m_center{0.0f};
    float m_radius = 0.5f;  // object units, >= 0
    GP_REFLECT_ACCESS(SphereCollider);
};

}  // namespace gp
