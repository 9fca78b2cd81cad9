/*
 * Measures a stroke from its two ends only. Update stores the position and time of a press, and on
 * release hands the difference to Classify and invokes the list it names. The path in between is
 * not looked at, so a curved stroke counts as the straight line between its ends.
 */
#include "game/interaction/SwipeDetector.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"

GP_REFLECT(SwipeDetector) {
    t.Base<gp::Behaviour>();
    t.Field("m_maxAngleDiff", &SwipeDetector::m_maxAngleDiff);
    t.Field("m_minDist", &SwipeDetector::m_minDist);
    t.Field("m_minSpeed", &SwipeDetector::m_minSpeed);
    t.Field("m_onSwipeUp", &SwipeDetector::m_onSwipeUp);
    t.Field("m_onSwipeDown", &SwipeDetector::m_onSwipeDown);
    t.Field("m_onSwipeLeft", &SwipeDetector::m_onSwipeLeft);
    t.Field("m_onSwipeRight", &SwipeDetector::m_onSwipeRight);
    t.Field("m_startPos", &SwipeDetector::m_startPos);
    t.Field("m_mouseDownTime", &SwipeDetector::m_mouseDownTime);
}

namespace {

constexpr float RAD_TO_DEG = 57.29578f;

// Both vectors must have unit length. Rounding can still push the dot product just past 1, where
// acos would return NaN, hence the clamp.
float AngleTo(gp::Vec2 unit, gp::Vec2 axis) {
    return std::acos(std::clamp(glm::dot(unit, axis), -1.0f, 1.0f)) * RAD_TO_DEG;
}

}  // namespace

SwipeDetector::Swipe SwipeDetector::Classify(gp::Vec2 delta, float seconds) const {
    // No time has passed: no speed can be measured.
    if (!(seconds > 0)) return Swipe::NONE;
    const float distance = glm::length(delta);
    // The negated comparisons also turn away NaN, which fails every ordering test.
    if (!(m_minSpeed < distance / seconds)) return Swipe::NONE;
    if (!(distance > m_minDist)) return Swipe::NONE;
    const gp::Vec2 d = delta / distance;
    // The horizontal axis is tested first, so with m_maxAngleDiff above 45 a diagonal stroke
    // counts as horizontal. For (30, 100) in 0.05 seconds the speed is about 2088 and the angle
    // from left about 107 degrees, which fits neither side at the default 45; the angle from up is
    // about 17, so the result is UP.
    const float fromLeft = AngleTo(d, {-1, 0});
    if (fromLeft < m_maxAngleDiff) return Swipe::RIGHT;
    // The angle to the opposite axis is the rest of the half turn, which saves a second acos.
    if (180 - fromLeft < m_maxAngleDiff) return Swipe::LEFT;
    const float fromUp = AngleTo(d, {0, 1});
    if (fromUp < m_maxAngleDiff) return Swipe::UP;
    if (180 - fromUp < m_maxAngleDiff) return Swipe::DOWN;
    return Swipe::NONE;
}

void SwipeDetector::Update() {
    const gp::Vec3 pointer = gp::Input::MousePosition();
    const float now = static_cast<float>(gp::Time::TimeSinceStart());
    // Handled before the release, so a press and release in one frame measure zero seconds and
    // give NONE.
    if (gp::Input::GetMouseButtonDown(0)) {
        m_startPos = {pointer.x, pointer.y};
        m_mouseDownTime = now;
    }
    if (!gp::Input::GetMouseButtonUp(0)) return;
    switch (Classify(gp::Vec2(pointer.x, pointer.y) - m_startPos, now - m_mouseDownTime)) {
        case Swipe::UP:
            m_onSwipeUp.Invoke();
            break;
        case Swipe::DOWN:
            m_onSwipeDown.Invoke();
            break;
        case Swipe::LEFT:
            m_onSwipeLeft.Invoke();
            break;
        case Swipe::RIGHT:
            m_onSwipeRight.Invoke();
            break;
        case Swipe::NONE:
            break;
    }
}
