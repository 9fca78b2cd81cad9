#pragma once
// One numbered channel of the audio manager: an engine source on its own persistent object that
// plays through one mixer group. It plays one sound at a time (plus overlapping one-shots), calls
// back when a played clip's length has passed, and pauses and resumes with volume fades.
#include <cstdint>
#include <functional>
#include <memory>

#include "audio/AudioClipReference.h"
#include "core/Utils/BaseBehaviour.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/sequence/Sequence.h"

namespace LMAudio {

class AudioChannel : public LMCore::Utils::BaseBehaviour {
public:
    // Makes the channel's source and routes it to `mixerGroup`.
    void Init(gp::AudioMixerGroupPtr mixerGroup);

    // The channel's volume multiplier (0 to 1); the sound already playing keeps its volume.
    void SetVolume(float volume = 1.0f) { m_baseVolume = volume; }
    float GetVolume() const { return m_baseVolume; }
    bool GetChannelPaused() const { return m_channelPaused; }
    void SetLooping(bool looping);

    // `delay` in sample frames of the clip. Without `force` a playing sound is left alone. The
    // callback runs when the clip's length has passed in game time (whichever callback is stored
    // then: a later Play replaces it, Stop does not cancel it).
    void Play(const AudioClipReference& clip, std::uint64_t delay = 0, bool force = true,
              bool looping = false, std::function<void()> callback = {}, float pitch = 1.0f);
    // Overlaps whatever plays, at the reference's volume times `volume`; `pitch` becomes the
    // source's pitch.
    void PlayOneShot(const AudioClipReference& clip, float volume = 1.0f, float pitch = 1.0f);
    void Stop();

    // Null before Init.
    gp::AudioSource* GetAudioSource() const { return m_audioSource.get(); }
    const gp::AudioMixerGroupPtr& GetAudioMixerGroup() const { return m_audioMixerGroup; }

    // `time` in seconds of game time: 0 pauses (or resumes) at once, more fades the volume out to
    // 0 and then pauses (or resumes and fades back in to the channel's volume).
    void Pause(float time = 0);
    void Unpause(float time = 0);

private:
    GP_REFLECT_ACCESS(AudioChannel);

    gp::AudioSource& Source() const;
    gp::Sequence CallbackAfter(float seconds);
    gp::Sequence FadeTo(float target, float time);
    void StopFade();

    float m_baseVolume = 1.0f;  // 0 to 1
    std::unique_ptr<gp::AudioSource> m_audioSource;
    std::function<void()> m_callback;
    gp::AudioMixerGroupPtr m_audioMixerGroup;
    bool m_channelPaused = false;
    gp::SequenceHandle m_pauseFn;  // the running fade; none when there is none
};

}  // namespace LMAudio
