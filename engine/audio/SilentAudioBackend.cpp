/*
 * Keeps each voice as a small state machine, and Update is the one place where time passes. Start
 * fills a voice's slot from the clip's length and rate, Update counts down its delay and then
 * moves its frame, and State and Position read the result. Voice numbers index the vector
 * unchecked, so callers must stay below the voice count.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <cmath>

#include "engine/audio/AudioClip.h"

namespace gp {

SilentAudioBackend::SilentAudioBackend(int voiceCount) : m_voices(static_cast<std::size_t>(voiceCount)) {}

void SilentAudioBackend::Start(int voice, const VoiceStart& start) {
    Voice& v = m_voices[static_cast<std::size_t>(voice)];
    v = Voice{};
    v.frames = static_cast<double>(start.clip->Frames());
    v.rate = start.clip->Frequency();
    v.pitch = start.pitch;
    v.loop = start.loop;
    // Frames become seconds at the clip's own rate: 22050 frames at 44100 Hz wait 0.5 s, whatever
    // the pitch.
    v.delayLeft = static_cast<double>(start.delayFrames) / v.rate;
    if (v.frames <= 0) return;  // an empty clip is over before it starts
    v.state = v.delayLeft > 0 ? VoiceState::DELAYED : VoiceState::PLAYING;
}

void SilentAudioBackend::Stop(int voice) { m_voices[static_cast<std::size_t>(voice)] = Voice{}; }

void SilentAudioBackend::Pause(int voice) {
    Voice& v = m_voices[static_cast<std::size_t>(voice)];
    if (v.state != VoiceState::PLAYING && v.state != VoiceState::DELAYED) return;
    // Remembers whether the delay was still running, so Resume continues the wait instead of
    // cutting it short.
    v.pausedFrom = v.state;
    v.state = VoiceState::PAUSED;
}

void SilentAudioBackend::Resume(int voice) {
    Voice& v = m_voices[static_cast<std::size_t>(voice)];
    if (v.state == VoiceState::PAUSED) v.state = v.pausedFrom;
}

void SilentAudioBackend::SetPitch(int voice, float pitch) {
    m_voices[static_cast<std::size_t>(voice)].pitch = pitch;
}

void SilentAudioBackend::SetLoop(int voice, bool loop) {
    m_voices[static_cast<std::size_t>(voice)].loop = loop;
}

VoiceState SilentAudioBackend::State(int voice) const {
    return m_voices[static_cast<std::size_t>(voice)].state;
}

double SilentAudioBackend::Position(int voice) const {
    const Voice& v = m_voices[static_cast<std::size_t>(voice)];
    return v.frame / v.rate;
}

void SilentAudioBackend::Update(float realDt) {
    for (Voice& v : m_voices) {
        if (v.state != VoiceState::PLAYING && v.state != VoiceState::DELAYED) continue;
        double dt = realDt;
        if (v.state == VoiceState::DELAYED) {
            if (v.delayLeft > dt) {
                v.delayLeft -= dt;
                continue;
            }
            // The part of the step left after the delay is played at once: 0.010 s of delay in a
            // 0.016 s step leaves 0.006 s of playback.
            dt -= v.delayLeft;
            v.delayLeft = 0;
            v.state = VoiceState::PLAYING;
        }
        v.frame += dt * v.rate * v.pitch;
        if (v.frame >= v.frames) {
            if (v.loop) {
                // Keeps the overshoot so that loops don't drift: frame 1030 of a 1000-frame clip
                // becomes 30.
                v.frame = std::fmod(v.frame, v.frames);
            } else {
                v = Voice{};
            }
        }
    }
}

}  // namespace gp
