#pragma once
// The gallery button of the gameplay and level-complete screens, beside the gear: opens the
// player's gallery ("My pictures") over the screen. The G key does the same (BackKey).
#include "engine/scene/Behaviour.h"

namespace UI {

class GalleryButton : public gp::Behaviour {
public:
    void OnPress();
};

}  // namespace UI
