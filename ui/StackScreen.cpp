/*
 * Routes both handlers to PopTopScreen, which each derived screen supplies, so this base needs no
 * knowledge of which stack it is on.
 */
#include "ui/StackScreen.h"

#include "engine/reflect/Reflect.h"

GP_REFLECT(UI::StackScreen) {
    t.Base<gp::Behaviour>();
    t.Method("OnBackPressed", &UI::StackScreen::OnBackPressed);
    t.Method("OnBlackClicked", &UI::StackScreen::OnBlackClicked);
}

namespace UI {

void StackScreen::OnBackPressed() { PopTopScreen(); }

void StackScreen::OnBlackClicked() { PopTopScreen(); }

}  // namespace UI
