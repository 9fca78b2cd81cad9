#pragma once
// The level-complete screen: confetti in the level's three glitter colours, and a button that
// starts the transition to the next level.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ui/Screen.h"

namespace gp {
class ParticleSystem;
}

class LevelCompleteScreen : public UI::Screen {
public:
    void Awake() override;
    void ResetGame();

private:
    GP_REFLECT_ACCESS(LevelCompleteScreen);
    gp::Ref<gp::GameObject> m_transition;  // switched on to start the transition
    std::vector<gp::Ref<gp::ParticleSystem>> m_confetti;
};
