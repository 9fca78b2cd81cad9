#include "ui/LMUserInterface/Screen.h"

#include "engine/reflect/Reflect.h"
#include "ui/LMUserInterface/ScreenManager.h"

GP_REFLECT(LMUserInterface::Screen) {
    t.Base<gp::Behaviour>();
    t.Method("OnBackPressed", &LMUserInterface::Screen::OnBackPressed);
    t.Method("OnBlackClicked", &LMUserInterface::Screen::OnBlackClicked);
}

namespace LMUserInterface {

void Screen::OnBackPressed() { gp::Ref<ScreenManager>(ScreenManager::Instance())->PopScreen(); }

void Screen::OnBlackClicked() { gp::Ref<ScreenManager>(ScreenManager::Instance())->PopScreen(); }

}  // namespace LMUserInterface
