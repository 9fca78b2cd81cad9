#pragma once
// Turns a fast pointer stroke into one of four swipe event lists. A stroke counts when it is
// faster than m_minSpeed (tested first) and longer than m_minDist, both strictly, and lies within
// m_maxAngleDiff degrees of an axis. The horizontal pair is crossed as it always was: a stroke
// towards the left fires m_onSwipeRight, towards the right m_onSwipeLeft. A press and release in
// the same frame is no stroke.
#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/EventList.h"

class SwipeDetector : public gp::Behaviour {
public:
    enum class Swipe { NONE, UP, DOWN, LEFT, RIGHT };

    // Which list a stroke of `delta` pixels over `seconds` fires (LEFT means m_onSwipeLeft).
    Swipe Classify(gp::Vec2 delta, float seconds) const;

    gp::EventList& OnSwipeUp() { return m_onSwipeUp; }
    gp::EventList& OnSwipeDown() { return m_onSwipeDown; }
    gp::EventList& OnSwipeLeft() { return m_onSwipeLeft; }
    gp::EventList& OnSwipeRight() { return m_onSwipeRight; }

    void Update() override;

private:
    GP_REFLECT_ACCESS(SwipeDetector);

    float m_maxAngleDiff = 45;  // degrees
    float m_minDist = 60;       // pixels
    float m_minSpeed = 1500;    // pixels per second
    gp::EventList m_onSwipeUp;
    gp::EventList m_onSwipeDown;
    gp::EventList m_onSwipeLeft;
    gp::EventList m_onSwipeRight;
    gp::Vec2 m_startPos{0, 0};
    float m_mouseDownTime = 0;  // seconds since start
};
