/*
 * Matches a group to its target volume by index and leaves the running of a transition to the
 * mixer.
 */
#include "engine/audio/AudioMixerSnapshot.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"

namespace gp {

AudioMixerSnapshot::AudioMixerSnapshot(AudioMixer& mixer, std::string name,
                                       std::vector<std::pair<int, float>> targets)
    : m_mixer(mixer), m_name(std::move(name)), m_targets(std::move(targets)) {}

std::optional<float> AudioMixerSnapshot::TargetVolume(const AudioMixerGroup& group) const {
    // Group indices can repeat between mixers, so a group of another mixer must not match by index
    // alone.
    if (&group.Mixer() != &m_mixer) return std::nullopt;
    for (const auto& [index, volume] : m_targets) {
        if (index == group.Index()) return volume;
    }
    return std::nullopt;
}

void AudioMixerSnapshot::TransitionTo(float seconds) { m_mixer.StartTransition(*this, seconds); }

}  // namespace gp
