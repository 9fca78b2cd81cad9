#pragma once
// Base of the flat colliders, in the world's x-y plane: the object's z is ignored, its turn about z
// and its x and y scale apply. Flat colliders meet only each other, never the 3D ones, and only
// as triggers: while enabled on an active object, a trigger reports OnTriggerEnter2D /
// OnTriggerExit2D for every flat collider it begins or stops overlapping.
//
// Fields shared by every flat collider: "m_isTrigger": false, "m_offset": [0, 0]
#include "engine/base/Math.h"
#include "engine/physics/Shape2D.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace gp {

class Collider2D : public Behaviour {
public:
    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool isTrigger) { m_isTrigger = isTrigger; }
    const Vec2& GetOffset() const { return m_offset; }
    void SetOffset(const Vec2& offset) { m_offset = offset; }

    // The shape at the object's current pose.
    Shape2D GetWorldShape() const;
    // World-space box round it; flat, at the object's z.
    Bounds GetBounds() const;
    bool IsInPhysics() const { return m_physicsSlot >= 0; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The subclass's part: the shape centred on the origin, unturned, with `scale` applied.
    virtual Shape2D GetScaledShape(const Vec2& scale) const = 0;

private:
    friend class ObjectPhysics;
    bool m_isTrigger = false;
    Vec2 m_offset{0.0f};     // from the object's origin along its own x and y, object units
    int m_physicsSlot = -1;  // index in object physics' list of enabled flat colliders
    GP_REFLECT_ACCESS(Collider2D);
};

}  // namespace gp
