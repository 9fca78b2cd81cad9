#pragma once
// A named set of target volumes for some or all groups of one mixer. Groups the snapshot does not
// name keep whatever volume they have when it is transitioned to.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gp {

class AudioMixer;
class AudioMixerGroup;

class AudioMixerSnapshot {
public:
    // targets: (group index, linear volume 0..1).
    AudioMixerSnapshot(AudioMixer& mixer, std::string name, std::vector<std::pair<int, float>> targets);

    const std::string& Name() const { return m_name; }
    AudioMixer& Mixer() const { return m_mixer; }
    std::optional<float> TargetVolume(const AudioMixerGroup& group) const;
    const std::vector<std::pair<int, float>>& Targets() const { return m_targets; }

    // Moves the mixer's group volumes from where they are now to this snapshot's targets in a
    // straight line over `seconds` of real time, so a paused game (time scale 0) still fades.
    // 0 or less applies the targets at once. A later transition replaces a running one and starts
    // from the volumes reached so far.
    void TransitionTo(float seconds);

private:
    AudioMixer& m_mixer;
    std::string m_name;
    std::vector<std::pair<int, float>> m_targets;
};

using AudioMixerSnapshotPtr = std::shared_ptr<AudioMixerSnapshot>;

}  // namespace gp
