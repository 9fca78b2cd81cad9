#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>

#include "engine/audio/AudioVoicePool.h"

namespace gp {

AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent, int index,
                                 float volume)
    : m_mixer(mixer),
      m_name(std::move(name)),
      m_parent(parent),
      m_index(index),
      m_volume(std::clamp(volume, 0.0f, 1.0f)) {}

void AudioMixerGroup::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == m_volume) return;
    m_volume = volume;
    // Applied at once so a sound started right after a switch already hears it.
    AudioVoicePool::Instance().RefreshGains();
}

float AudioMixerGroup::EffectiveVolume() const {
    float v = m_volume;
    for (const AudioMixerGroup* g = m_parent; g; g = g->m_parent) v *= g->m_volume;
    return v;
}

}  // namespace gp
