#pragma once
// On the transition object of the level-complete screen; its animation's event points call these
// once each: first the finished level is unloaded and the next one loaded, then a new gameplay
// screen replaces the level-complete screen.
#include "engine/scene/Behaviour.h"

class ScreenTransition : public gp::Behaviour {
public:
    void ResetScene();
    void ReplaceScreen();
};
