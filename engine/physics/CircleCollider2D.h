#pragma once
// A flat circle collider about its offset; the larger of the x and y scales stretches the radius.
//
//   { "type": "CircleCollider2D", "fields": { "m_radius": 0.5 } }
#include "engine/physics/Collider2D.h"

namespace gp {

class CircleCollider2D final : public Collider2D {
public:
    float GetRadius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }

protected:
    Shape2D GetScaledShape(const Vec2& scale) const override;

private:
    float m_radius = 0.5f;  // object units, >= 0
    GP_REFLECT_ACCESS(CircleCollider2D);
};

}  // namespace gp
