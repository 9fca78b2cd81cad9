#pragma once
// Plays named states of the Animator on its object and reports, once, when a played state has
// finished: when the Animator has moved on to another state, has run the state to its end
// (normalised time 1), or the state's clip has no length. Only states listed in m_animStates can
// be played; a request that cannot be carried out (disabled or missing Animator, inactive object,
// unknown state, the state already playing when asked to check) does nothing and its callback is
// never called. One callback is pending at most: a new play replaces it without calling it.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Utils/BaseBehaviour.h"
#include "engine/base/Math.h"
#include "engine/scene/Ref.h"

namespace gp {
class Animator;
}

namespace LMCore::UI {

class UIAnimator : public Utils::BaseBehaviour {
public:
    struct UIAnimState {
        std::string animationName;
        bool isPositionRelative = false;
        bool overrideFirstPosition = false;
        std::int32_t animationNameHash = 0;  // Animator::StringToHash(animationName)
    };

    // Returns whether the state was started (a deviation from the void of the original API, so
    // that callers can tell a request that did nothing from one whose callback is pending).
    bool PlayAnimation(std::string_view animationName, std::function<void()> onFinished = {},
                       float startTime = 0, bool checkIsPlayingFirst = false);
    bool HasAnimationStateWithName(std::string_view name) const;
    // Adds a known state unless one has that name already.
    void AddState(std::string_view name);
    // The authored Animator, else the one on this object; null when there is none.
    gp::Animator* GetAnimator() const;

    const std::vector<UIAnimState>& GetAnimStates() const { return m_animStates; }
    // The last play has finished (and its callback, if any, has been called).
    bool IsFinished() const { return m_isFinished; }

    void Awake() override;
    void LateUpdate() override;

private:
    GP_REFLECT_ACCESS(UIAnimator);

    const UIAnimState* FindState(std::string_view name) const;

    // Authored.
    gp::Ref<gp::Animator> m_animator;
    std::vector<UIAnimState> m_animStates;

    // The play in progress.
    std::function<void()> m_animFinishedCallback;
    bool m_isFinished = true;
    bool m_isPlaying = false;     // a play is waiting to finish
    bool m_stateStarted = false;  // the Animator has been seen in the played state
    std::int32_t m_incomingHash = 0;
    gp::Vec3 m_firstPosition{0, 0, 0};  // the object's local position when the play began
};

}  // namespace LMCore::UI
