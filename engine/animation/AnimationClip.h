#pragma once
// A clip: keyed tracks over a length in seconds and event points that call a method by name on
// the animated object's behaviours. Clips are shared assets: inline in a controller file or a
// file of their own ("animation/clips/Sweep.clip.json"); the format is in assets/animation/README.md.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/animation/AnimationTrack.h"
#include "engine/reflect/TypeRegistry.h"

namespace gp {

struct AnimationEvent {
    float time = 0;  // seconds from the clip's start, within [0, length]
    std::string method;
    Argument argument;          // none, int, float, bool or text
    std::size_t fileIndex = 0;  // its place in the file's "events" list, for messages
};

class AnimationClip {
public:
    // Reads a clip; throws SerialError naming the place in the file that is wrong.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json);
    // A clip file by asset path. Most callers go through Assets::Load<AnimationClip>, which
    // shares one copy per path and logs the error.
    static std::shared_ptr<AnimationClip> LoadFile(const std::string& assetPath);

    // Seconds; 0 for a clip that only sets a pose.
    float GetLength() const { return m_length; }
    const std::vector<AnimationTrack>& Tracks() const { return m_tracks; }
    // Sorted by time; events at one time keep their order in the file.
    const std::vector<AnimationEvent>& Events() const { return m_events; }

private:
    float m_length = 0;
    std::vector<AnimationTrack> m_tracks;
    std::vector<AnimationEvent> m_events;
};

}  // namespace gp
