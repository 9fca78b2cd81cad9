#pragma once
// The settings pop-up: switches for sound effects and (where the device supports it) haptics,
// each animated by its UIAnimator, and a close button. Opened by SettingsButton from
// PopUpSettings::PATH; its root carries this behaviour and optionally a UIAnimator with "Outro".
#include "core/UI/PopUpBase.h"
#include "core/UI/UIAnimator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace LMUserInterface {

class PopUpSettings : public LMCore::UI::PopUpBase {
public:
    static constexpr const char* PATH = "Prefabs/Popups/PopUpSettings";
    static constexpr const char* ANIM_SLIDEON = "SlideOn";
    static constexpr const char* ANIM_SLIDEOFF = "SlideOff";
    static constexpr const char* ANIM_ON = "On";
    static constexpr const char* ANIM_OFF = "Off";

    // The switches show the stored state; the feedback and privacy buttons are hidden.
    void Start() override;

    void OnSoundTogglePressed();
    void OnHapticTogglePressed();
    void OnClosePressed() { Close(); }
    void OnEmailPressed();
    void OnPrivacyPolicyPressed() {}

private:
    GP_REFLECT_ACCESS(PopUpSettings);

    gp::Ref<LMCore::UI::UIAnimator> m_soundToggle;
    gp::Ref<gp::GameObject> m_hapticToggleGroup;  // the whole haptics row
    gp::Ref<LMCore::UI::UIAnimator> m_hapticToggle;
    gp::Ref<gp::GameObject> m_feedbackButton;
    gp::Ref<gp::GameObject> m_privacyPolicyButton;
};

}  // namespace LMUserInterface
