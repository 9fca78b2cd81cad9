#include "ui/Screen.h"

#include "engine/reflect/Reflect.h"
#include "ui/ScreenManager.h"

GP_REFLECT(UI::Screen) {
    t.Base<gp::Behaviour>();
    t.Field("m_screenID", &UI::Screen::m_screenID);
    t.Field("m_uiAnimator", &UI::Screen::m_uiAnimator);
    t.Method("OnBackPressed", &UI::Screen::OnBackPressed);
    t.Method("OnBlackClicked", &UI::Screen::OnBlackClicked);
}

namespace UI {

void Screen::OnBackPressed() { gp::Ref<ScreenManager>(ScreenManager::Instance())->PopScreen(); }

void Screen::OnBlackClicked() { gp::Ref<ScreenManager>(ScreenManager::Instance())->PopScreen(); }

}  // namespace UI
