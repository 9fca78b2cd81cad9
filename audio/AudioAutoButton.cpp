/*
 * Polls for a mouse press each frame instead of hooking into controls, so a new Selectable needs
 * no wiring. The press itself is not hit-tested: what counts is the object the event system holds
 * as selected at that moment.
 */
#include "audio/AudioAutoButton.h"

#include "audio/AudioSoundList.h"
#include "core/Umbrella.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace LMAudio {

void AudioAutoButton::LateUpdate() {
    LMCore::Umbrella::AudioAccess& audio = LMCore::Umbrella::Instance().Audio();
    const AudioSoundList* sounds = audio.GetAudioSoundList();
    // Stops before the selection lookup on frames without a press.
    if (!audio.GetSFXEnabled() || !sounds || !sounds->AutoButton.audioClip ||
        !gp::Input::GetMouseButtonDown(0)) {
        return;
    }
    const gp::GameObject* selected = gp::ui::EventSystem::GetCurrentSelectedGameObject();
    if (!selected || !selected->GetComponent<gp::ui::Selectable>() ||
        selected->CompareTag(DONT_TRIGGER_AUTO_SOUND_TAG)) {
        return;
    }
    audio.PlayOneShotSFX(sounds->AutoButton, 1.0f, IAudioManager::CHANNEL_SFX, 1.0f);
}

}  // namespace LMAudio

GP_REFLECT(LMAudio::AudioAutoButton) { t.Base<gp::Behaviour>(); }
