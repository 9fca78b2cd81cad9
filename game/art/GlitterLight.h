#pragma once
#include "engine/scene/Behaviour.h"

// Turns its object about the world's vertical axis by m_speed degrees every frame (a fixed step
// per frame, not scaled by the frame time), so the sparkle highlights of the glitter move.
class GlitterLight : public gp::Behaviour {
public:
    void Update() override;

private:
    GP_REFLECT_ACCESS(GlitterLight);
    float m_speed = 2.0f;
};
