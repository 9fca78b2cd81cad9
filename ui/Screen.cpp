/*
 * Ties a screen of the game to UI::ScreenManager, the stack its back and backdrop handlers pop.
 */
#include "ui/Screen.h"

#include "engine/reflect/Reflect.h"
#include "ui/ScreenManager.h"

GP_REFLECT(UI::Screen) {
    t.Base<UI::StackScreen>();
    t.Field("m_screenID", &UI::Screen::m_screenID);
    t.Field("m_uiAnimator", &UI::Screen::m_uiAnimator);
}

namespace UI {

// Pops whatever is on top, which need not be this screen; with fewer than two screens stacked,
// PopScreen throws IndexError.
void Screen::PopTopScreen() { gp::Ref<ScreenManager>(ScreenManager::Instance())->PopScreen(); }

}  // namespace UI
