#pragma once
// The game's screen stack: one instance (a singleton), given the root canvas by the game manager
// at start-up. See ScreenStackManager for the operations.
#include "ui/Screen.h"
#include "ui/ScreenStackManager.h"

namespace UI {

class ScreenManager : public ScreenStackManager<ScreenManager, Screen> {
protected:
    void Init() override {}
};

}  // namespace UI
