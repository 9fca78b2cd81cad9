#pragma once
// The project's side of the audio manager, authored on the start-up object: the mixer, its four
// snapshots and the sound list.
//
//   { "type": "LMAudio.AudioInterface", "fields": {
//       "m_audioMixer": "audio/GameMixer.mixer.json",
//       "m_allSnapshot": "audio/GameMixer.mixer.json#All", ...,
//       "m_audioSoundList": "audio/SoundList.json" } }
#include <memory>

#include "audio/AudioManager.h"
#include "audio/AudioSoundList.h"
#include "engine/scene/Behaviour.h"

namespace LMAudio {

class AudioInterface : public gp::Behaviour, public AudioManager::IDelegate {
public:
    gp::AudioMixerPtr GetAudioMixer() const override { return m_audioMixer; }
    gp::AudioMixerSnapshotPtr GetAllSnapshot() const override { return m_allSnapshot; }
    gp::AudioMixerSnapshotPtr GetNoneSnapshot() const override { return m_noneSnapshot; }
    gp::AudioMixerSnapshotPtr GetMusicSnapshot() const override { return m_musicSnapshot; }
    gp::AudioMixerSnapshotPtr GetSFXSnapshot() const override { return m_sfxSnapshot; }
    const AudioSoundList* GetAudioSoundList() const override { return m_audioSoundList.get(); }

private:
    GP_REFLECT_ACCESS(AudioInterface);

    gp::AudioMixerPtr m_audioMixer;
    gp::AudioMixerSnapshotPtr m_allSnapshot;
    gp::AudioMixerSnapshotPtr m_noneSnapshot;
    gp::AudioMixerSnapshotPtr m_musicSnapshot;
    gp::AudioMixerSnapshotPtr m_sfxSnapshot;
    std::shared_ptr<AudioSoundList> m_audioSoundList;
};

}  // namespace LMAudio
