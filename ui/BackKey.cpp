#include "ui/BackKey.h"

#include "core/Events/CoreEvents.h"
#include "core/UI/PopUpBase.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "ui/GalleryButton.h"
#include "ui/LMUserInterface/SettingsButton.h"
#include "ui/ScreenManager.h"
#include "ui/screens/LevelSelectScreen.h"

GP_REFLECT(UI::BackKey) { t.Base<gp::Behaviour>(); }

namespace UI {

void BackKey::Update() {
    if (gp::Input::GetKeyDown(gp::Key::ESCAPE)) Press();
    if (gp::Input::GetKeyDown(gp::Key::G)) PressGallery();
}

void BackKey::PressGallery() {
    if (LMCore::UI::PopUpBase::IsTherePopupActive()) return;
    const ScreenManager* screens = gp::FindObjectOfType<ScreenManager>();
    const Screen* screen = screens ? screens->GetCurrentScreen() : nullptr;
    if (!screen) return;
    // Where the screen offers the gallery, as its button does.
    for (auto* button : screen->GetGameObject()->GetComponentsInChildren<GalleryButton>()) {
        if (button->IsActiveAndEnabled()) {
            button->OnPress();
            return;
        }
    }
}

void BackKey::Press() {
    using LMCore::UI::PopUpBase;
    if (PopUpBase* top = PopUpBase::Topmost()) {
        if (PopUpBase::NumPopupsActive() == 1) {
            LMCore::Events::CoreEvents::SystemBackPressed.Raise();
        } else if (top->AllowHardBackButtonPress()) {
            top->Close();
        }
        return;
    }
    if (PopUpBase::IsTherePopupActive()) return;  // only closing ones: they are going already
    // Found, not made: before the Main scene has its managers there is no screen to ask.
    const ScreenManager* screens = gp::FindObjectOfType<ScreenManager>();
    const Screen* screen = screens ? screens->GetCurrentScreen() : nullptr;
    if (!screen) return;
    // The gallery is a screen of its own over the game: back closes its large picture, then it.
    if (auto* gallery = dynamic_cast<LevelSelectScreen*>(const_cast<Screen*>(screen))) {
        gallery->Back();
        return;
    }
    for (auto* gear : screen->GetGameObject()->GetComponentsInChildren<LMUserInterface::SettingsButton>()) {
        if (gear->IsActiveAndEnabled()) {
            gear->OnPress();
            return;
        }
    }
}

}  // namespace UI
