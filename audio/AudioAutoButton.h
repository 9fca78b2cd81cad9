#pragma once
// The click sound: after each frame's per-frame work, a press on a UI control plays the sound
// list's AutoButton as a sound effect, unless effects are off or the control is tagged
// DONT_TRIGGER_AUTO_SOUND_TAG. Authored once in the first scene.
#include "engine/scene/Behaviour.h"

namespace LMAudio {

class AudioAutoButton : public gp::Behaviour {
public:
    static constexpr const char* DONT_TRIGGER_AUTO_SOUND_TAG = "DontTriggerAutoButtonSound";

    void LateUpdate() override;
};

}  // namespace LMAudio
