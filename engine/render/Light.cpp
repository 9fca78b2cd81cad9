/*
 * Builds a fresh MainLight from the object's forward axis and the reflected fields on each
 * LateUpdate, so a turned object or a changed field reaches the renderer with the next call.
 */
#include "engine/render/Light.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

namespace gp {

void Light::LateUpdate() {
    MainLight light;
    light.direction = glm::normalize(GetTransform()->Forward());
    light.color = m_color;
    light.intensity = m_intensity;
    light.ambient = m_ambient;
    Renderer::SetMainLight(light);
}

}  // namespace gp

GP_REFLECT(gp::Light) {
    using gp::Light;
    t.Base<gp::Behaviour>();
    t.Field("m_color", &Light::m_color);
    t.Field("m_intensity", &Light::m_intensity);
    t.Field("m_ambient", &Light::m_ambient);
}
