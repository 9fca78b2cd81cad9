/*
 * Recomputes the object's world position and rotation from the main camera on each Place, so no
 * error builds up between frames; without a main camera the object stays where it was.
 */
#include "engine/render/ViewportAnchor.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace gp {

void ViewportAnchor::Place() {
    const Camera* camera = Camera::Main();
    if (!camera) return;
    Transform* t = GetTransform();
    t->SetPosition(camera->ViewportToWorldPoint(m_viewportPoint));
    // With the camera's rotation on the left, m_rotation turns about the camera's axes, not the
    // world's.
    t->SetRotation(camera->GetTransform()->GetRotation() * EulerDegrees(m_rotation));
}

}  // namespace gp

GP_REFLECT(gp::ViewportAnchor) {
    using gp::ViewportAnchor;
    t.Base<gp::Behaviour>();
    t.Field("m_viewportPoint", &ViewportAnchor::m_viewportPoint);
    t.Field("m_rotation", &ViewportAnchor::m_rotation);
}
