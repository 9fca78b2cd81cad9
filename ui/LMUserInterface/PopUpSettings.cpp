/*
 * Shows the sound and haptics settings as animated switches and writes changes back through
 * Umbrella. Start brings the switches in line with the stored values; each toggle handler then
 * reads the current value, stores its opposite, and animates and sounds to match. The pop-up keeps
 * no copy of the settings, so Umbrella remains the single source of their state.
 */
#include "ui/LMUserInterface/PopUpSettings.h"

#include "audio/AudioSoundList.h"
#include "core/Umbrella.h"
#include "engine/reflect/Reflect.h"

namespace LMUserInterface {
namespace {

// Every sound of the pop-up: a forced, unlooped effect on the effects channel.
void PlaySound(LMAudio::AudioClipReference LMAudio::AudioSoundList::*sound) {
    LMCore::Umbrella::AudioAccess& audio = LMCore::Umbrella::Instance().Audio();
    // The clip is passed as a pointer to member because the list may be null: it is read only
    // after this check, and without a list the pop-up stays silent.
    if (const LMAudio::AudioSoundList* sounds = audio.GetAudioSoundList()) audio.PlaySFX(sounds->*sound);
}

}  // namespace

void PopUpSettings::Start() {
    LMCore::Umbrella& umbrella = LMCore::Umbrella::Instance();
    m_soundToggle->PlayAnimation(umbrella.Audio().GetSFXEnabled() ? ANIM_ON : ANIM_OFF);

    // The row is shown or hidden before the test below, because IsActiveInHierarchy also depends
    // on parent objects; a switch inside a hidden row is then not animated.
    m_hapticToggleGroup->SetActive(umbrella.Haptics().GetSupported());
    if (m_hapticToggle->GetGameObject()->IsActiveInHierarchy()) {
        m_hapticToggle->PlayAnimation(umbrella.Haptics().GetEnabled() ? ANIM_ON : ANIM_OFF);
    }

    m_feedbackButton->SetActive(false);
    m_privacyPolicyButton->SetActive(false);
    PlaySound(&LMAudio::AudioSoundList::ButtonPositive);
}

void PopUpSettings::OnSoundTogglePressed() {
    LMCore::Umbrella::AudioAccess& audio = LMCore::Umbrella::Instance().Audio();
    const bool enabled = !audio.GetSFXEnabled();
    // Stored before the sound is requested, so on switching off, ButtonNegative is asked for with
    // effects already disabled.
    audio.SetSFXEnabled(enabled);
    m_soundToggle->PlayAnimation(enabled ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    PlaySound(enabled ? &LMAudio::AudioSoundList::ButtonPositive : &LMAudio::AudioSoundList::ButtonNegative);
}

void PopUpSettings::OnHapticTogglePressed() {
    LMCore::Umbrella::HapticsAccess& haptics = LMCore::Umbrella::Instance().Haptics();
    const bool enabled = !haptics.GetEnabled();
    haptics.SetEnabled(enabled);
    m_hapticToggle->PlayAnimation(enabled ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    PlaySound(enabled ? &LMAudio::AudioSoundList::ButtonPositive : &LMAudio::AudioSoundList::ButtonNegative);
}

void PopUpSettings::OnEmailPressed() {
    LMCore::Umbrella::CoreAccess& core = LMCore::Umbrella::Instance().Core();
    if (core.IsAirplaneMode()) {
        core.ShowPopUpInfo({});
        PlaySound(&LMAudio::AudioSoundList::ButtonNegative);
    } else {
        PlaySound(&LMAudio::AudioSoundList::ButtonPositive);
    }
}

}  // namespace LMUserInterface

// Members are registered under the quoted names, so renaming one in C++ does not change the name
// that reflection knows it by.
GP_REFLECT(LMUserInterface::PopUpSettings) {
    using P = LMUserInterface::PopUpSettings;
    t.Base<LMCore::UI::PopUpBase>();
    t.Field("m_soundToggle", &P::m_soundToggle);
    t.Field("m_hapticToggleGroup", &P::m_hapticToggleGroup);
    t.Field("m_hapticToggle", &P::m_hapticToggle);
    t.Field("m_feedbackButton", &P::m_feedbackButton);
    t.Field("m_privacyPolicyButton", &P::m_privacyPolicyButton);
    t.Method("OnSoundTogglePressed", &P::OnSoundTogglePressed);
    t.Method("OnHapticTogglePressed", &P::OnHapticTogglePressed);
    t.Method("OnClosePressed", &P::OnClosePressed);
    t.Method("OnEmailPressed", &P::OnEmailPressed);
    t.Method("OnPrivacyPolicyPressed", &P::OnPrivacyPolicyPressed);
}
