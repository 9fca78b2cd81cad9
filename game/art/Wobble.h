#pragma once
// Feeds a wobbling-liquid look to its renderer's material ("_WobbleX", "_WobbleZ") from the
// object's motion: moving or turning adds wobble, which swings and dies away.
//
// The last pose starts as the object's own at its first frame, not at zero: from zero, an object
// standing anywhere but the origin would read its first frame as a jump there at full speed and
// start at full wobble. A frame with no time (paused) is skipped, since the speed of a move over
// no time is not a number.
#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace gp {
class RenderComponent;
}

class Wobble : public gp::Behaviour {
public:
    void Start() override;
    void Update() override;

private:
    GP_REFLECT_ACCESS(Wobble);
    gp::Ref<gp::RenderComponent> rend;
    gp::Vec3 lastPos{0.0f};
    gp::Vec3 velocity{0.0f};
    gp::Vec3 lastRot{0.0f};  // Euler degrees
    gp::Vec3 angularVelocity{0.0f};
    float MaxWobble = 0.03f;
    float WobbleSpeed = 1.0f;
    float Recovery = 1.0f;
    float wobbleAmountX = 0;
    float wobbleAmountZ = 0;
    float wobbleAmountToAddX = 0;
    float wobbleAmountToAddZ = 0;
    float pulse = 0;
    float time = 0.5f;
};
