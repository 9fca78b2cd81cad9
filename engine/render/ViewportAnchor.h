#pragma once
// Keeps its object at a point of the main camera's view: `m_viewportPoint` x and y from (0, 0)
// at the lower left of the viewport to (1, 1) at its upper right, z the distance in front of the
// camera in world units; turned by `m_rotation` (Euler degrees) relative to the camera. For
// effects that belong to a screen but live in the world, such as a particle burst under a UI
// prompt: the UI tree places its elements in canvas units, not in the world.
//
//   { "type": "ViewportAnchor", "fields": { "m_viewportPoint": [0.5, 0.3, 8], "m_rotation": [-90, 0, 0] } }
#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"

namespace gp {

class ViewportAnchor : public Behaviour {
public:
    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }
    void Place();

private:
    GP_REFLECT_ACCESS(ViewportAnchor);
    Vec3 m_viewportPoint{0.5f, 0.5f, 10.0f};
    Vec3 m_rotation{0.0f};
};

}  // namespace gp
