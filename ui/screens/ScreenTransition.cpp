/*
 * Carries out the two halves of moving to the next level. ResetScene has to come first, because
 * the new gameplay screen reads its level number from the game manager when it starts.
 */
#include "ui/screens/ScreenTransition.h"

#include "engine/reflect/Reflect.h"
#include "game/flow/GameManager.h"
#include "ui/GameScreenManager.h"

void ScreenTransition::ResetScene() { GameManager::Instance()->CleanScenario(); }

void ScreenTransition::ReplaceScreen() {
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAMEPLAY_SCREEN, false);
}

GP_REFLECT(ScreenTransition) {
    t.Base<gp::Behaviour>();
    t.Method("ResetScene", &ScreenTransition::ResetScene);
    t.Method("ReplaceScreen", &ScreenTransition::ReplaceScreen);
}
