/*
 * Drives one engine source with two kinds of sequence: a timer that Play starts for its callback,
 * and a volume fade that Pause and Unpause start. Init must come first, because the methods reach
 * the source through Source(), which throws without one. The fade's handle is kept in m_pauseFn,
 * and starting a new fade first stops the old one, so two never pull the volume in different
 * directions.
 */
#include "audio/AudioChannel.h"

#include <cmath>

#include "engine/base/Errors.h"
#include "engine/base/Time.h"
#include "engine/reflect/Reflect.h"

namespace LMAudio {
namespace {

bool Approximately(float a, float b) { return std::fabs(a - b) < 1e-6f; }

}  // namespace

void AudioChannel::Init(gp::AudioMixerGroupPtr mixerGroup) {
    // A second call keeps the existing source and only reroutes it to the new group.
    m_audioMixerGroup = std::move(mixerGroup);
    if (!m_audioSource) m_audioSource = std::make_unique<gp::AudioSource>();
    m_audioSource->SetOutputGroup(m_audioMixerGroup);
}

gp::AudioSource& AudioChannel::Source() const {
    if (!m_audioSource)
        throw gp::MissingReferenceError("the audio channel has no source (Init was not called)");
    return *m_audioSource;
}

void AudioChannel::SetLooping(bool looping) { Source().SetLoop(looping); }

void AudioChannel::Play(const AudioClipReference& clip, std::uint64_t delay, bool force, bool looping,
                        std::function<void()> callback, float pitch) {
    // A reference without a clip leaves before Source(), so it neither throws nor disturbs the
    // current sound.
    if (!clip.audioClip) return;
    gp::AudioSource& source = Source();
    // A refused request drops its callback too: the one stored by the earlier Play stays.
    if (source.IsPlaying() && !force) return;
    source.SetClip(clip.audioClip);
    source.SetPitch(pitch);
    m_callback = std::move(callback);
    // The channel's volume is multiplied in only here, so a clip at 0.5 on a channel at 0.8 starts
    // at 0.4.
    source.SetVolume(clip.volume * m_baseVolume);
    source.SetLoop(looping);
    StartSequence(CallbackAfter(clip.audioClip->Length()));
    source.PlayDelayed(delay);
}

gp::Sequence AudioChannel::CallbackAfter(float seconds) {
    co_await gp::WaitSeconds(seconds);
    // A copy: the callback may play again and replace the stored one while it runs.
    if (std::function<void()> callback = m_callback) callback();
}

void AudioChannel::PlayOneShot(const AudioClipReference& clip, float volume, float pitch) {
    if (!clip.audioClip) return;
    gp::AudioSource& source = Source();
    source.PlayOneShot(clip.audioClip, clip.volume * volume);
    source.SetPitch(pitch);
}

void AudioChannel::Stop() { Source().Stop(); }

void AudioChannel::StopFade() {
    if (!m_pauseFn.IsNone()) StopSequence(m_pauseFn);
    m_pauseFn = {};
}

void AudioChannel::Pause(float time) {
    // Set at once, while a timed fade may still be audible.
    m_channelPaused = true;
    if (Approximately(time, 0)) {
        Source().Pause();
        return;
    }
    StopFade();
    m_pauseFn = StartSequence(FadeTo(0, time));
}

void AudioChannel::Unpause(float time) {
    m_channelPaused = false;
    if (Approximately(time, 0)) {
        // A fade-out still running would pause the source again, and one that ended left it silent.
        StopFade();
        gp::AudioSource& source = Source();
        source.UnPause();
        if (source.Volume() <= 0) source.SetVolume(m_baseVolume);
        return;
    }
    StopFade();
    m_pauseFn = StartSequence(FadeTo(m_baseVolume, time));
}

gp::Sequence AudioChannel::FadeTo(float target, float time) {
    gp::AudioSource& source = Source();
    const float start = source.Volume();
    // Resumes a source paused at any volume, not only one faded out to silence.
    if (target > 0 && source.IsPaused()) source.UnPause();
    // The step is a fixed share of the whole distance: from 1 to 0 in 0.5 s with 0.1 s frames,
    // each frame takes off 0.2. The callers handle a time near zero themselves, so the division
    // has a usable divisor.
    for (;;) {
        const float volume = source.Volume();
        // Also ends a fade that starts at its target, where the step would be 0 and the loop would
        // never finish.
        if (Approximately(volume, target)) {
            source.SetVolume(target);
            if (target <= 0) source.Pause();
            co_return;
        }
        float next = volume + (target - start) * gp::Time::DeltaTime() / time;
        // A step past the target lands on it, so a target between 0 and 1 is reached too.
        if ((start < target && next > target) || (start > target && next < target)) next = target;
        source.SetVolume(next);
        co_await gp::NextFrame{};
    }
}

}  // namespace LMAudio

GP_REFLECT(LMAudio::AudioChannel) {
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Field("m_baseVolume", &LMAudio::AudioChannel::m_baseVolume);
}
