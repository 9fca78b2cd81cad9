/*
 * Answers two stateless pointer questions from live input, screen and UI state; on a 1000 by 2000
 * screen, pixel (500, 1500) gives (0.5, 0.75 * 2 = 1.5).
 */
#include "game/interaction/InputExtension.h"

#include "core/UI/PopUpBase.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"

gp::Vec2 InputExtension::unescaledMousePosition() {
    const float width = static_cast<float>(gp::Screen::Width());
    if (width <= 0) return {0, 0};
    const gp::Vec3 p = gp::Input::MousePosition();
    return {p.x / width, p.y / width};
}

bool InputExtension::PressIsForThePicture() {
    return !LMCore::UI::PopUpBase::IsTherePopupActive() && !gp::ui::EventSystem::IsPressOnControl();
}
