#pragma once
// The start-up behaviour for the outside services: when created it sets the frame rate to 60 and
// starts the social network (reporting an app activation once it is up), at its first frame it
// starts analytics, and each resume from a pause reports another activation.
#include "engine/scene/Behaviour.h"

namespace LMGameplay {

class Analytics : public gp::Behaviour {
public:
    static constexpr int TARGET_FRAME_RATE = 60;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace LMGameplay
