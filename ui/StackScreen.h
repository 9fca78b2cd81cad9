#pragma once
// The root behaviour of a screen resource on a screen stack: the base of the game's screens
// (UI::Screen) and of the template library's (LMUserInterface::Screen), as their two stacks share
// ScreenStackManager. Its two handlers are meant for the screen's controls (a back button, a click
// on the black backdrop) and both take the top screen off the screen's own stack.
#include "engine/scene/Behaviour.h"

namespace UI {

class StackScreen : public gp::Behaviour {
public:
    virtual void OnBackPressed();
    virtual void OnBlackClicked();

protected:
    // Takes the top screen off the stack this screen belongs to.
    virtual void PopTopScreen() = 0;
};

}  // namespace UI
