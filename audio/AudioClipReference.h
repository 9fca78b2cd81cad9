#pragma once
// A sound as the game names it: a clip and the volume it plays at.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace LMAudio {

struct AudioClipReference {
    std::shared_ptr<gp::AudioClip> audioClip;
    float volume = 1.0f;  // 0 to 1
};

}  // namespace LMAudio
