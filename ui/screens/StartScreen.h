#pragma once
// The start screen, reached only from the game-over screen; its button starts playing.
#include "ui/Screen.h"

class StartScreen : public UI::Screen {
public:
    void StartGame();
};
