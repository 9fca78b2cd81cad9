/*
 * Maps screen identifiers to resource paths and forwards push, replace and pop to the shared
 * UI::ScreenManager. Callers work with ScreenID, and the path is looked up here just before the
 * call. No state is kept beyond the constant table.
 */
#include "ui/GameScreenManager.h"

#include "engine/base/Errors.h"
#include "engine/reflect/Reflect.h"
#include "ui/ScreenManager.h"

GP_REFLECT_ENUM(GameScreenManager::ScreenID,
                {{"NONE", GameScreenManager::ScreenID::NONE},
                 {"START_SCREEN", GameScreenManager::ScreenID::START_SCREEN},
                 {"GAMEPLAY_SCREEN", GameScreenManager::ScreenID::GAMEPLAY_SCREEN},
                 {"LEVEL_COMPLETE", GameScreenManager::ScreenID::LEVEL_COMPLETE},
                 {"GAME_OVER", GameScreenManager::ScreenID::GAME_OVER},
                 {"LEVEL_SELECT", GameScreenManager::ScreenID::LEVEL_SELECT}});

// Position is the key: LEVEL_SELECT is 5 and so reads the sixth entry. A new ScreenID needs its
// path at the matching index and a larger array size.
const std::array<std::string, 6> GameScreenManager::ScreenNames = {
    "NONE",
    "Prefabs/Screens/StartScreen",
    "Prefabs/Screens/GameScreen",
    "Prefabs/Screens/LevelCompleteScreen",
    "Prefabs/Screens/GameOverScreenn",
    "Prefabs/Screens/LevelSelectScreen",
};

const std::string& GameScreenManager::GetScreenName(ScreenID screen) {
    return gp::At(ScreenNames, static_cast<int>(screen));
}

namespace {

// Looked up on each call, so no reference to the manager is held between calls.
UI::ScreenManager& Stack() { return *gp::Ref<UI::ScreenManager>(UI::ScreenManager::Instance()); }

}  // namespace

UI::Screen* GameScreenManager::PushScreen(ScreenID screen, bool pushBehind) {
    return Stack().PushScreen(GetScreenName(screen), pushBehind);
}

UI::Screen* GameScreenManager::ReplaceScreen(ScreenID screen, bool pushBehind) {
    return Stack().ReplaceScreen(GetScreenName(screen), pushBehind);
}

void GameScreenManager::PopScreen() { Stack().PopScreen(); }
