#pragma once
// On the transition object of the level-complete screen; its animation's event points call these
// once each: first the finished level is unloaded and the next one loaded, then a new gameplay
// screen replaces the level-complete screen.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include "engine/scene/Behaviour.h"

class ScreenTransition : public gp::Behaviour {
public:
    void ResetScene();
    void ReplaceScreen();
};
