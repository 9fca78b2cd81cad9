#pragma once
// Destroys its own object m_killTime seconds of game time after it is created, whether or not the
// object is switched off in between.
#include "engine/scene/Behaviour.h"

namespace LMGameplay {

class KillMePlease : public gp::Behaviour {
public:
    void Awake() override;

private:
    GP_REFLECT_ACCESS(KillMePlease);

    float m_killTime = 0;  // seconds
};

}  // namespace LMGameplay
