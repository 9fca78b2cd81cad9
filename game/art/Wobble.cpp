/*
 * Each frame the stored wobble decays, is swung through a sine and sent to the material, and only
 * then does the frame's own motion top it up. New motion therefore shows from the next frame.
 * Start records the first pose, so that the first update measures no false jump.
 */
#include "game/art/Wobble.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/RenderComponent.h"
#include "engine/scene/Transform.h"

void Wobble::Start() {
    rend = GetComponent<gp::RenderComponent>();
    lastPos = GetTransform()->GetPosition();
    lastRot = gp::ToEulerDegrees(GetTransform()->GetRotation());
}

void Wobble::Update() {
    const float dt = gp::Time::DeltaTime();
    // Guards the division by dt below; the last pose stays unchanged, so motion in a skipped frame
    // counts in the next one.
    if (dt <= 0) return;
    time += dt;
    // Capped at 1 so a long frame brings the wobble to zero, never past it: Recovery 1 and dt 0.02
    // remove 2%.
    const float recover = std::min(dt * Recovery, 1.0f);
    wobbleAmountToAddX += (0.0f - wobbleAmountToAddX) * recover;
    wobbleAmountToAddZ += (0.0f - wobbleAmountToAddZ) * recover;
    pulse = 2.0f * glm::pi<float>() * WobbleSpeed;
    wobbleAmountX = wobbleAmountToAddX * std::sin(pulse * time);
    wobbleAmountZ = wobbleAmountToAddZ * std::sin(pulse * time);
    if (gp::RenderComponent* r = rend.Get()) {
        gp::Material* material = r->GetMaterial().get();
        if (material) {
            material->SetFloat("_WobbleX", wobbleAmountX);
            material->SetFloat("_WobbleZ", wobbleAmountZ);
        }
    }
    const gp::Vec3 position = GetTransform()->GetPosition();
    const gp::Vec3 rotation = gp::ToEulerDegrees(GetTransform()->GetRotation());
    velocity = (lastPos - position) / dt;
    angularVelocity = rotation - lastRot;
    wobbleAmountToAddX = std::clamp(wobbleAmountToAddX + (velocity.x + 0.2f * angularVelocity.z) * MaxWobble,
                                    -MaxWobble, MaxWobble);
    wobbleAmountToAddZ = std::clamp(wobbleAmountToAddZ + (velocity.z + 0.2f * angularVelocity.x) * MaxWobble,
                                    -MaxWobble, MaxWobble);
    lastPos = position;
    lastRot = rotation;
}

GP_REFLECT(Wobble) {
    t.Base<gp::Behaviour>();
    t.Field("MaxWobble", &Wobble::MaxWobble);
    t.Field("WobbleSpeed", &Wobble::WobbleSpeed);
    t.Field("Recovery", &Wobble::Recovery);
}
