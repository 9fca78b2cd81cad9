/*
 * Sends each cue through the umbrella's audio access, with the sound given as a pointer to a
 * sound-list member, so an unknown name fails to compile. StartLoop and StopLoop must use the same
 * channel.
 */
#include "audio/SoundCue.h"

#include "core/Umbrella.h"

namespace LMAudio {

void SoundCue::Play(Sound sound) {
    LMCore::Umbrella::AudioAccess& audio = LMCore::Umbrella::Instance().Audio();
    if (const AudioSoundList* sounds = audio.GetAudioSoundList()) {
        audio.PlayOneShotSFX(sounds->*sound, 1.0f, IAudioManager::CHANNEL_ONESHOT);
    }
}

void SoundCue::StartLoop(Sound sound) {
    LMCore::Umbrella::AudioAccess& audio = LMCore::Umbrella::Instance().Audio();
    if (const AudioSoundList* sounds = audio.GetAudioSoundList()) {
        audio.PlaySFX(sounds->*sound, 0, true, true, {}, IAudioManager::CHANNEL_SFX);
    }
}

void SoundCue::StopLoop() { LMCore::Umbrella::Instance().Audio().Stop(IAudioManager::CHANNEL_SFX); }

}  // namespace LMAudio
