#pragma once
// A controller asset: named states, each a clip played at a speed, looping or not, and the state
// an Animator starts in. Loaded by asset path ("animation/PopUp.controller.json") through
// Assets::Load<AnimatorController> and shared by every Animator that names it; the file format is
// in assets/animation/README.md.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace gp {

struct AnimatorState {
    std::string name;
    std::int32_t nameHash = 0;                  // AnimatorController::StringToHash(name)
    std::shared_ptr<const AnimationClip> clip;  // never null (a state without a clip has an empty one)
    std::string clipFile;                       // the clip's asset path; empty when it is inline
    float speed = 1;                            // clip seconds per second, >= 0
    bool loop = false;
};

class AnimatorController {
public:
    // Reads a controller; throws SerialError naming the place in the file that is wrong. Clips
    // given by path are loaded through Assets.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json);
    static std::shared_ptr<AnimatorController> LoadFile(const std::string& assetPath);

    // The CRC-32 of the name's UTF-8 bytes as a signed 32-bit number: stable across runs and
    // builds, so authored data may store it.
    static std::int32_t StringToHash(std::string_view name);

    const std::vector<AnimatorState>& States() const { return m_states; }
    const AnimatorState* FindState(std::string_view name) const;
    const AnimatorState* FindState(std::int32_t nameHash) const;
    const AnimatorState& DefaultState() const { return m_states[m_defaultState]; }

private:
    std::vector<AnimatorState> m_states;  // at least one
    std::size_t m_defaultState = 0;
};

}  // namespace gp
