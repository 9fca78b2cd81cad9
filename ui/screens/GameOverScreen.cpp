/*
 * Leaves the game-over screen by asking GameScreenManager to replace it with the start screen;
 * ResetGame itself resets no level state.
 */
#include "ui/screens/GameOverScreen.h"

#include "engine/reflect/Reflect.h"
#include "ui/GameScreenManager.h"

void GameOverScreen::ResetGame() {
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false);
}

GP_REFLECT(GameOverScreen) {
    t.Base<UI::Screen>();
    t.Method("ResetGame", &GameOverScreen::ResetGame);
}
