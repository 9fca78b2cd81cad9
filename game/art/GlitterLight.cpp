/*
 * Adds a fixed turn to its object's rotation on every Update.
 */
#include "game/art/GlitterLight.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/Transform.h"

void GlitterLight::Update() {
    gp::Transform* t = GetTransform();
    // Multiplying on the left keeps the axis vertical in the world, however the object is tilted.
    t->SetRotation(glm::angleAxis(glm::radians(m_speed), gp::Vec3(0, 1, 0)) * t->GetRotation());
}

GP_REFLECT(GlitterLight) {
    t.Base<gp::Behaviour>();
    t.Field("m_speed", &GlitterLight::m_speed);
}
