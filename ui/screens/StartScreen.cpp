/*
 * Starts play by replacing this screen with the gameplay screen; StartGame does not touch the
 * level itself.
 */
#include "ui/screens/StartScreen.h"

#include "engine/reflect/Reflect.h"
#include "ui/GameScreenManager.h"

void StartScreen::StartGame() {
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAMEPLAY_SCREEN, false);
}

GP_REFLECT(StartScreen) {
    t.Base<UI::Screen>();
    t.Method("StartGame", &StartScreen::StartGame);
}
