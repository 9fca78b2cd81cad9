/*
 * Opens the settings pop-up on a press; OnPress is registered by name so that reflection can find
 * it.
 */
#include "ui/LMUserInterface/SettingsButton.h"

#include "engine/reflect/Reflect.h"
#include "ui/LMUserInterface/PopUpSettings.h"

namespace LMUserInterface {

void SettingsButton::OnPress() { LMCore::UI::PopUpBase::ShowPopup<PopUpSettings>(PopUpSettings::PATH); }

}  // namespace LMUserInterface

GP_REFLECT(LMUserInterface::SettingsButton) {
    t.Base<gp::Behaviour>();
    t.Method("OnPress", &LMUserInterface::SettingsButton::OnPress);
}
