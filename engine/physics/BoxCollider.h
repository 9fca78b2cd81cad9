#pragma once
// A box collider: `m_size` full extents along the object's axes about `m_center`, both in the
// object's own units (its world scale applies).
//
//   { "type": "BoxCollider", "fields": { "m_center": [0, 0.5, 0], "m_size": [10, 1, 15] } }
#include "engine/physics/Collider.h"

namespace gp {

class BoxCollider final : public Collider {
public:
    const Vec3& GetCenter() const { return m_center; }
    void SetCenter(const Vec3& center) { m_center = center; }
    const Vec3& GetSize() const { return m_size; }
    void SetSize(const Vec3& size) { m_size = size; }

protected:
    bool GetLocalShape(const Vec3& scale, LocalShape* out) const override;

private:
    Vec3 m_center{0.0f};
    Vec3 m_size{1.0f};  // >= 0 on each axis
    GP_REFLECT_ACCESS(BoxCollider);
};

}  // namespace gp
