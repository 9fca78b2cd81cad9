#pragma once
// A flat rectangle collider: `m_size` full extents along the object's x and y about its offset.
//
//   { "type": "BoxCollider2D", "fields": { "m_isTrigger": true, "m_size": [2, 1] } }
#include "engine/physics/Collider2D.h"

namespace gp {

class BoxCollider2D final : public Collider2D {
public:
    const Vec2& GetSize() const { return m_size; }
    void SetSize(const Vec2& size) { m_size = size; }

protected:
    Shape2D GetScaledShape(const Vec2& scale) const override;

private:
    Vec2 m_size{1.0f};  // object units, >= 0
    GP_REFLECT_ACCESS(BoxCollider2D);
};

}  // namespace gp
