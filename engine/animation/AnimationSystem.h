#pragma once
// The list of Animators that play (active and enabled), advanced once per frame by the frame time
// in the LATE_UPDATE stage at LATE_UPDATE_ORDER, ahead of the behaviours' LateUpdate. Animators
// add and remove themselves when enabled and disabled.
#include <cstddef>

namespace gp {

class Animator;

class AnimationSystem {
public:
    static constexpr int LATE_UPDATE_ORDER = -200;  // the behaviours' LateUpdate runs at -100

    // Advances every playing Animator in the order they were enabled. Those enabled meanwhile (by
    // an event, say) wait for the next frame.
    static void Update(float deltaTime) { Update(deltaTime, deltaTime); }
    // The same, with the frame time before scaling for the Animators that run on it
    // (Animator::UpdateMode::UNSCALED_TIME: controls that go on moving while the game stands).
    static void Update(float deltaTime, float unscaledDeltaTime);
    static std::size_t PlayingCount();

    static void Add(Animator* animator);
    static void Remove(Animator* animator);
    // Forgets every Animator (engine stop).
    static void Clear();

private:
    static void Compact();
};

}  // namespace gp
