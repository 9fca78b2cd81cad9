#pragma once
// The template UI library's screen stack: the same stack as the game's, with a singleton of its
// own. Nothing in the game uses it.
#include "ui/LMUserInterface/Screen.h"
#include "ui/ScreenStackManager.h"

namespace LMUserInterface {

class ScreenManager : public UI::ScreenStackManager<ScreenManager, Screen> {
protected:
    void Init() override {}
};

}  // namespace LMUserInterface
