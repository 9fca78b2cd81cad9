#pragma once
// A mixer: groups in a tree, listed in authored order (the first is the root), and snapshots that
// move the group volumes over time. Loaded from a JSON asset:
//
//   { "groups": [ { "name": "Master", "volume": 1 },
//                 { "name": "Music", "parent": "Master" },
//                 { "name": "SFX", "parent": "Master" } ],
//     "snapshots": [ { "name": "All", "volumes": { "Music": 1, "SFX": 1 } }, ... ],
//     "startSnapshot": "All" }
//
// Volumes are linear gains from 0 to 1 ("volume" defaults to 1). A parent must be listed before its
// children. The start snapshot, if named, is applied when the mixer loads. Scene files name a
// snapshot as an asset by "<mixer path>#<snapshot name>" ("audio/GameMixer.mixer.json#None").
//
// Every live mixer advances its transition once per frame from the audio module's frame hook.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"

namespace gp {

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
    struct PrivateTag {};

public:
    // Throws AudioError naming the problem.
    static std::shared_ptr<AudioMixer> Parse(std::string_view json, std::string name);
    // Logs one error line and returns null when the file is missing or malformed.
    static std::shared_ptr<AudioMixer> Load(const std::filesystem::path& path);
    // By path under the assets folder ("audio/GameMixer.mixer.json"), through the engine's asset
    // cache: every caller shares the one mixer.
    static std::shared_ptr<AudioMixer> LoadAsset(const std::string& assetPath);

    explicit AudioMixer(PrivateTag, std::string name);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& Name() const { return m_name; }

    // Groups share ownership of their mixer: a source holding a group keeps the mixer alive.
    int GroupCount() const { return static_cast<int>(m_groups.size()); }
    AudioMixerGroupPtr Group(int index) const;  // IndexError outside [0, GroupCount())
    std::vector<AudioMixerGroupPtr> Groups() const;
    AudioMixerGroupPtr FindGroup(std::string_view name) const;  // null when there is none

    std::vector<AudioMixerSnapshotPtr> Snapshots() const;
    AudioMixerSnapshotPtr FindSnapshot(std::string_view name) const;
    // The snapshot last transitioned to (null before the first).
    AudioMixerSnapshotPtr CurrentSnapshot() const;
    bool IsTransitioning() const { return m_transitionDuration > 0; }

    // Advances the running transition by `realDt` seconds.
    void Update(float realDt);
    static void UpdateAll(float realDt);

private:
    friend class AudioMixerSnapshot;
    void StartTransition(const AudioMixerSnapshot& snapshot, float seconds);
    void SetVolumes(float t);

    std::string m_name;
    std::vector<std::unique_ptr<AudioMixerGroup>> m_groups;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> m_snapshots;
    const AudioMixerSnapshot* m_current = nullptr;
    std::vector<float> m_from;
    std::vector<float> m_to;
    float m_transitionDuration = 0;  // 0: no transition running
    float m_transitionElapsed = 0;
};

using AudioMixerPtr = std::shared_ptr<AudioMixer>;

}  // namespace gp
