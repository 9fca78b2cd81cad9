/*
 * Gives the reflection system a name for each ScreenID value, the type of the m_screenID field on
 * UI::Screen.
 */
#include "ui/ScreenID.h"

#include "engine/reflect/Reflect.h"

// Each row pairs a name with its value, so a new identifier needs a row here as well as an
// enumerator. NUM is 12, one past MULTIPLAYER_GAMEOVER_SCREEN at 11, and has to stay one past the
// last.
GP_REFLECT_ENUM(ScreenID, {{"NONE", ScreenID::NONE},
                           {"START_SCREEN", ScreenID::START_SCREEN},
                           {"GAMEPLAY_SCREEN", ScreenID::GAMEPLAY_SCREEN},
                           {"SHOP_SCREEN", ScreenID::SHOP_SCREEN},
                           {"CHALLENGES_SCREEN", ScreenID::CHALLENGES_SCREEN},
                           {"ENDLESS_CUP_SELECTION_SCREEN", ScreenID::ENDLESS_CUP_SELECTION_SCREEN},
                           {"CHALLENGES_MAP_SCREEN", ScreenID::CHALLENGES_MAP_SCREEN},
                           {"XP_REWARD_SCREEN", ScreenID::XP_REWARD_SCREEN},
                           {"RESULT_SCREEN", ScreenID::RESULT_SCREEN},
                           {"MULTIPLAYER_LOBBY", ScreenID::MULTIPLAYER_LOBBY},
                           {"MULTIPLAYER_GAMEPLAY_SCREEN", ScreenID::MULTIPLAYER_GAMEPLAY_SCREEN},
                           {"MULTIPLAYER_GAMEOVER_SCREEN", ScreenID::MULTIPLAYER_GAMEOVER_SCREEN},
                           {"NUM", ScreenID::NUM}});
