#pragma once
// One group of a mixer. A group's volume multiplies into every group below it and into every
// source that plays through it. Volumes are linear gains from 0 (silent) to 1 (unchanged).
#include <memory>
#include <string>

namespace gp {

class AudioMixer;

class AudioMixerGroup {
public:
    AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent, int index, float volume);

    const std::string& Name() const { return m_name; }
    // Position in the mixer's group list (authored order).
    int Index() const { return m_index; }
    AudioMixerGroup* Parent() const { return m_parent; }
    AudioMixer& Mixer() const { return m_mixer; }

    float Volume() const { return m_volume; }
    // Clamped to [0, 1]. Cancels nothing: a running snapshot transition overwrites it next frame.
    void SetVolume(float volume);
    // This group's volume times those of all groups above it.
    float EffectiveVolume() const;

private:
    friend class AudioMixer;  // sets all volumes of a transition step, then refreshes once

    AudioMixer& m_mixer;
    std::string m_name;
    AudioMixerGroup* m_parent;
    int m_index;
    float m_volume;
};

using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

}  // namespace gp
