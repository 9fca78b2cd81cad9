#pragma once
// The scene's directional light as an object: while enabled on an active object it sets the
// renderer's main light each frame, travelling along the object's forward axis (+z). Turning
// the object turns the light, and the highlights with it.
//
//   { "type": "Light", "fields": { "m_color": "#FFF6EA", "m_intensity": 0.68, "m_ambient": "#66666E" } }
#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"

namespace gp {

class Light : public Behaviour {
public:
    void LateUpdate() override;
    void OnEnable() override { LateUpdate(); }

private:
    GP_REFLECT_ACCESS(Light);
    Color m_color{1.0f, 0.97f, 0.92f, 1.0f};
    float m_intensity = 0.68f;
    Color m_ambient{0.4f, 0.4f, 0.43f, 1.0f};
};

}  // namespace gp
