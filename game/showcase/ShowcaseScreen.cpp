/*
 * Makes the button, the text and the press handler known to reflection, so that a scene can fill
 * and bind them by name.
 */
#include "game/showcase/ShowcaseScreen.h"

#include "core/Umbrella.h"
#include "engine/reflect/Reflect.h"

GP_REFLECT(ShowcaseScreen) {
    t.Base<UI::Screen>();
    t.Field("m_infoButton", &ShowcaseScreen::m_infoButton);
    t.Field("m_infoText", &ShowcaseScreen::m_infoText);
    t.Method("OnInfoPressed", &ShowcaseScreen::OnInfoPressed);
}

void ShowcaseScreen::OnInfoPressed() {
    // The null callback means that nothing here runs when the pop-up closes.
    LMCore::Umbrella::Instance().Core().ShowPopUpInfo(nullptr, m_infoText);
}
