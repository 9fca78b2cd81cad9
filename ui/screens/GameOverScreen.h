#pragma once
// The game-over screen; nothing in the game's flow opens it. Its button goes to the start screen.
#include "ui/Screen.h"

class GameOverScreen : public UI::Screen {
public:
    void ResetGame();
};
