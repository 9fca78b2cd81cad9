/*
 * Opens the gallery screen on a press, and registers OnPress by name for reflection.
 */
#include "ui/GalleryButton.h"

#include "engine/reflect/Reflect.h"
#include "ui/screens/LevelSelectScreen.h"

namespace UI {

void GalleryButton::OnPress() { LevelSelectScreen::Open(); }

}  // namespace UI

GP_REFLECT(UI::GalleryButton) {
    t.Base<gp::Behaviour>();
    t.Method("OnPress", &UI::GalleryButton::OnPress);
}
