/*
 * Starts a listed Animator state and watches it frame by frame until it ends. PlayAnimation checks
 * the request, records the state's hash and the callback, and starts the state. LateUpdate then
 * waits for the Animator to enter that state, and after that for its end, before it calls the
 * callback. m_isPlaying and m_stateStarted carry the progress between the two.
 */
#include "core/UI/UIAnimator.h"

#include <limits>

#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"

GP_REFLECT(LMCore::UI::UIAnimator::UIAnimState) {
    using S = LMCore::UI::UIAnimator::UIAnimState;
    t.Field("animationName", &S::animationName);
    t.Field("isPositionRelative", &S::isPositionRelative);
    t.Field("overrideFirstPosition", &S::overrideFirstPosition);
    t.Field("animationNameHash", &S::animationNameHash);
}

GP_REFLECT(LMCore::UI::UIAnimator) {
    t.Base<LMCore::Utils::BaseBehaviour>();
    t.Field("m_animator", &LMCore::UI::UIAnimator::m_animator);
    t.Field("m_animStates", &LMCore::UI::UIAnimator::m_animStates);
}

namespace LMCore::UI {

void UIAnimator::Awake() {
    if (!m_animator) m_animator = GetComponent<gp::Animator>();
    // Authored states name their state; the hash follows the name.
    for (UIAnimState& s : m_animStates) s.animationNameHash = gp::Animator::StringToHash(s.animationName);
}

gp::Animator* UIAnimator::GetAnimator() const {
    // An empty reference is looked up on each call, so this also works before Awake has filled it.
    if (gp::Animator* a = m_animator.Get()) return a;
    return GetComponent<gp::Animator>();
}

const UIAnimator::UIAnimState* UIAnimator::FindState(std::string_view name) const {
    for (const UIAnimState& s : m_animStates) {
        if (s.animationName == name) return &s;
    }
    return nullptr;
}

bool UIAnimator::HasAnimationStateWithName(std::string_view name) const { return FindState(name) != nullptr; }

void UIAnimator::AddState(std::string_view name) {
    if (HasAnimationStateWithName(name)) return;
    UIAnimState s;
    s.animationName = std::string(name);
    s.animationNameHash = gp::Animator::StringToHash(name);
    m_animStates.push_back(std::move(s));
}

bool UIAnimator::PlayAnimation(std::string_view animationName, std::function<void()> onFinished,
                               float startTime, bool checkIsPlayingFirst) {
    gp::Animator* animator = GetAnimator();
    // The checks come before any member is written, so a refused request leaves an earlier play
    // and its pending callback untouched.
    if (!animator) {
        gp::Log::Error(gp::Str("UIAnimator on ", GetGameObject()->GetPath(), " has no Animator; \"",
                               animationName, "\" is not played"));
        return false;
    }
    if (!animator->IsEnabled()) return false;
    if (checkIsPlayingFirst && animator->GetCurrentStateInfo().IsName(animationName)) return false;
    if (!GetGameObject()->IsActiveInHierarchy()) return false;
    const UIAnimState* state = FindState(animationName);
    if (!state) return false;

    m_incomingHash = gp::Animator::StringToHash(state->animationName);
    m_animFinishedCallback = std::move(onFinished);
    m_isFinished = false;
    m_isPlaying = true;
    m_stateStarted = false;
    m_firstPosition = GetTransform()->GetLocalPosition();
    animator->Play(state->animationName, startTime);
    return true;
}

// After the Animators have advanced this frame, so a state that has just ended is seen ending now.
void UIAnimator::LateUpdate() {
    if (!m_isPlaying) return;
    gp::Animator* animator = GetAnimator();
    if (!animator) return;
    const gp::AnimatorStateInfo info = animator->GetCurrentStateInfo();
    // Until the played state has been seen once, a different hash means it has not begun; read as
    // an end, it would fire the callback too early.
    if (!m_stateStarted) {
        if (info.shortNameHash != m_incomingHash) return;
        m_stateStarted = true;
    }
    // A normalised time of 0.99 keeps waiting and 1.0 ends the play; a zero length ends it as soon
    // as the state is seen.
    const bool finished = info.shortNameHash != m_incomingHash || info.normalizedTime >= 1.0f ||
                          info.length <= std::numeric_limits<float>::denorm_min();
    if (!finished) return;
    // Set before the callback, so that a play started from it is not marked finished afterwards.
    m_isFinished = true;
    m_isPlaying = false;
    // Forgotten before the call: the callback may play again (or destroy this object).
    std::function<void()> callback = std::move(m_animFinishedCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    m_animFinishedCallback = nullptr;
    if (callback) callback();
}

}  // namespace LMCore::UI
