#pragma once
// The game's catalogue of its screens: identifiers, the resource path of each, and shortcuts that
// open a screen on the screen stack by identifier. An identifier outside the table is refused
// with an IndexError.
#include <array>
#include <string>

namespace UI {
class Screen;
}

class GameScreenManager {
public:
    enum class ScreenID : int {
        NONE = 0,
        START_SCREEN = 1,
        GAMEPLAY_SCREEN = 2,
        LEVEL_COMPLETE = 3,
        GAME_OVER = 4,  // its resource is stored as "GameOverScreenn"
        LEVEL_SELECT = 5,
    };

    // Indexed by ScreenID; "NONE" names no resource.
    static const std::array<std::string, 6> ScreenNames;

    static const std::string& GetScreenName(ScreenID screen);
    static UI::Screen* PushScreen(ScreenID screen, bool pushBehind);
    static UI::Screen* ReplaceScreen(ScreenID screen, bool pushBehind);
    static void PopScreen();
};
