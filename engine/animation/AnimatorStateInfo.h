#pragma once
// What an Animator is playing, as GetCurrentStateInfo reports it.
#include <cstdint>
#include <string_view>

namespace gp {

struct AnimatorStateInfo {
    std::int32_t shortNameHash = 0;  // Animator::StringToHash of the state's name; 0 with no state
    // Clip time over clip length, passes counted: 1.5 is halfway through the second pass of a
    // looping state; a non-looping state keeps counting past 1 while it holds its last pose. A
    // clip of length 0 reads 0 until it has been applied once, then 1.
    float normalizedTime = 0;
    float length = 0;  // the clip's length in seconds, before any speed
    float speed = 1;   // the state's speed times the Animator's
    bool loop = false;

    bool IsName(std::string_view name) const;
};

}  // namespace gp
