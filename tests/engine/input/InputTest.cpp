/*
 * Feeds Input a table of pointer events frame by frame and checks the buttons, position and axes
 * that readers see. Each frame queues its events, calls Latch once and then reads. State carries
 * over between the frames of a case, so their order matters, and Reset separates the cases.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace gp {
namespace {

using K = PointerEvent::Kind;

// down and up report edges within the frame, so both can be true at once, while held is the state
// at its end. The axes cover the frame's whole motion.
struct Expect {
    bool down, held, up;
    Vec2 position;
    float axisX, axisY;
};

// Each case is a list of frames; each frame a list of events, then what readers see.
TEST(Input, PointerFramesAndAxes) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::vector<PointerEvent>, Expect>> frames;
    };
    // Motion is measured from the last latched position, which is (0, 0) after Reset, so a first
    // press at (10, 20) gives axes 1 and 2. In the drag, two moves add up: (100, 100) to (130, 90)
    // gives 3 and -1.
    const Case cases[] = {
        {"press, hold, release",
         {{{{K::PRESS, {10, 20}}}, {true, true, false, {10, 20}, 1.0f, 2.0f}},
          {{}, {false, true, false, {10, 20}, 0, 0}},
          {{{K::RELEASE, {10, 20}}}, {false, false, true, {10, 20}, 0, 0}},
          {{}, {false, false, false, {10, 20}, 0, 0}}}},
        {"press and release in one frame are both reported",
         {{{{K::PRESS, {5, 5}}, {K::RELEASE, {7, 5}}}, {true, false, true, {7, 5}, 0.7f, 0.5f}}}},
        {"drag: the axes are the motion in pixels x 0.1",
         {{{{K::PRESS, {100, 100}}}, {true, true, false, {100, 100}, 10, 10}},
          {{{K::MOVE, {110, 95}}, {K::MOVE, {130, 90}}}, {false, true, false, {130, 90}, 3.0f, -1.0f}}}},
        {"a second press while held and a release without press change nothing",
         {{{{K::RELEASE, {1, 1}}}, {false, false, false, {1, 1}, 0.1f, 0.1f}},
          {{{K::PRESS, {1, 1}}, {K::PRESS, {2, 2}}}, {true, true, false, {2, 2}, 0.1f, 0.1f}},
          {{{K::PRESS, {2, 2}}}, {false, true, false, {2, 2}, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        int frame = 0;
        for (const auto& [events, e] : c.frames) {
            SCOPED_TRACE(frame++);
            for (const PointerEvent& ev : events) Input::QueuePointerEvent(ev);
            Input::Latch();
            EXPECT_EQ(Input::GetMouseButtonDown(0), e.down);
            EXPECT_EQ(Input::GetMouseButton(0), e.held);
            EXPECT_EQ(Input::GetMouseButtonUp(0), e.up);
            EXPECT_EQ(Vec2(Input::MousePosition()), e.position);
            EXPECT_NEAR(Input::GetAxis("Mouse X"), e.axisX, 1e-5);
            EXPECT_NEAR(Input::GetAxis("Mouse Y"), e.axisY, 1e-5);
            // The events name no button and no keys, so other buttons and axes must stay idle.
            EXPECT_FALSE(Input::GetMouseButton(1));
            EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
        }
    }
    Input::Reset();
}

}  // namespace
}  // namespace gp
