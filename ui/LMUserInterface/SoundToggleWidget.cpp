/*
 * Flips music and sound effects together and shows the result. A press writes both switches
 * through Umbrella's audio access, then Refresh reads the music switch back to pick the visible
 * object.
 */
#include "ui/LMUserInterface/SoundToggleWidget.h"

#include "core/Umbrella.h"
#include "engine/reflect/Reflect.h"

namespace LMUserInterface {

void SoundToggleWidget::OnMusicTooglePressed() {
    LMCore::Umbrella::AudioAccess& audio = LMCore::Umbrella::Instance().Audio();
    // Only the music switch decides: with music on and effects off, a press turns both off.
    const bool enabled = !audio.GetMusicEnabled();
    audio.SetMusicEnabled(enabled);
    audio.SetSFXEnabled(enabled);
    Refresh();
}

void SoundToggleWidget::Refresh() {
    const bool music = LMCore::Umbrella::Instance().Audio().GetMusicEnabled();
    m_on->SetActive(music);
    m_off->SetActive(!music);
}

}  // namespace LMUserInterface

GP_REFLECT(LMUserInterface::SoundToggleWidget) {
    using W = LMUserInterface::SoundToggleWidget;
    t.Base<gp::Behaviour>();
    t.Field("m_on", &W::m_on);
    t.Field("m_off", &W::m_off);
    t.Method("OnMusicTooglePressed", &W::OnMusicTooglePressed);
}
