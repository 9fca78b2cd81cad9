/*
 * Turns one emitter's settings into requests to the shared voice pool, which does the actual
 * playing. Start and PlayOneShot copy the current members into a VoiceRequest and keep the handle
 * that comes back; the volume, pitch, loop and group setters store the new value and also push it
 * to the voices behind those handles. A voice can end without notice, so state is asked of the
 * pool each time instead of being stored here.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace gp {
namespace {
AudioVoicePool& Pool() { return AudioVoicePool::Instance(); }
}  // namespace

AudioSource::~AudioSource() {
    // A source with static lifetime can be destroyed after the pool, and then there is no voice
    // left to stop.
    if (AudioVoicePool::Exists()) Stop();
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == m_clip) return;
    Pool().Stop(m_main);
    m_main = {};
    m_clip = std::move(clip);
}

void AudioSource::SetOutputGroup(AudioMixerGroupPtr group) {
    m_group = std::move(group);
    Pool().SetGroup(m_main, m_group);
    for (VoiceHandle h : m_oneShots) Pool().SetGroup(h, m_group);
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    Pool().SetSourceVolume(m_main, m_volume);
    for (VoiceHandle h : m_oneShots) Pool().SetSourceVolume(h, m_volume);
}

void AudioSource::SetPitch(float pitch) {
    m_pitch = std::max(pitch, 0.0f);
    Pool().SetPitch(m_main, m_pitch);
    for (VoiceHandle h : m_oneShots) Pool().SetPitch(h, m_pitch);
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    // One-shots never loop, so their handles are left alone.
    Pool().SetLoop(m_main, loop);
}

void AudioSource::Play() { Start(0); }

void AudioSource::PlayDelayed(std::uint64_t delaySamples) { Start(delaySamples); }

void AudioSource::Start(std::uint64_t delaySamples) {
    // Stopped before the handle is overwritten; otherwise the old sound would play on with nothing
    // here able to reach it.
    Pool().Stop(m_main);
    m_main = {};
    if (!m_clip) return;
    VoiceRequest request;
    request.clip = m_clip;
    request.sourceVolume = m_volume;
    request.pitch = m_pitch;
    request.loop = m_loop;
    request.group = m_group;
    request.delayFrames = delaySamples;
    request.spatial = m_spatial;
    request.position = m_position;
    m_main = Pool().Start(request);
}

void AudioSource::Stop() {
    Pool().Stop(m_main);
    m_main = {};
    for (VoiceHandle h : m_oneShots) Pool().Stop(h);
    m_oneShots.clear();
}

void AudioSource::Pause() {
    Pool().Pause(m_main);
    for (VoiceHandle h : m_oneShots) Pool().Pause(h);
}

void AudioSource::UnPause() {
    Pool().Resume(m_main);
    for (VoiceHandle h : m_oneShots) Pool().Resume(h);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip) return;
    // Drops ended handles first, so the list does not grow with each effect ever fired.
    PruneOneShots();
    VoiceRequest request;
    request.clip = std::move(clip);
    request.oneShot = true;
    request.sourceVolume = m_volume;
    request.volumeScale = std::max(volumeScale, 0.0f);
    request.pitch = m_pitch;
    request.group = m_group;
    request.spatial = m_spatial;
    request.position = m_position;
    VoiceHandle h = Pool().Start(request);
    // A sound the pool dropped comes back with slot -1 and is not kept.
    if (h.slot >= 0) m_oneShots.push_back(h);
}

bool AudioSource::IsPlaying() const {
    const VoiceState s = Pool().State(m_main);
    return s == VoiceState::PLAYING || s == VoiceState::DELAYED;
}

bool AudioSource::IsPaused() const { return Pool().State(m_main) == VoiceState::PAUSED; }

float AudioSource::Time() const { return static_cast<float>(Pool().Position(m_main)); }

void AudioSource::PruneOneShots() const {
    // Paused one-shots survive, since only STOPPED is removed. The list is mutable so that const
    // queries can tidy it.
    std::erase_if(m_oneShots, [](VoiceHandle h) { return Pool().State(h) == VoiceState::STOPPED; });
}

int AudioSource::ActiveOneShots() const {
    PruneOneShots();
    return static_cast<int>(m_oneShots.size());
}

bool AudioSource::IsBusy() const {
    return Pool().State(m_main) != VoiceState::STOPPED || ActiveOneShots() > 0;
}

}  // namespace gp
