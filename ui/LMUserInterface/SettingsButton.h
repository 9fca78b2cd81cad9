#pragma once
// On a UI button of the game's screens: opens the settings pop-up.
#include "engine/scene/Behaviour.h"

namespace LMUserInterface {

class SettingsButton : public gp::Behaviour {
public:
    // Bound to the button's click.
    void OnPress();
};

}  // namespace LMUserInterface
