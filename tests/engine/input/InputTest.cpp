/*
 * Checks how queued pointer and key events become the state that readers see for a frame. Events
 * are queued first and Latch then turns them into presses, releases, held state, positions and
 * motion, which stay readable until the next Latch. Input is static state, so each test, and each
 * case of the pointer table, starts from Reset and the frames within it build on each other.
 * Further tests cover a shift of the pointer's coordinates and the names of keys.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace gp {
namespace {

using K = PointerEvent::Kind;

// What readers see after one Latch. down and up tell what happened during the frame, held is the
// state at its end, so a quick click gives true, false, true.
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
    // Axes are 0.1 times the motion since the last frame, and the pointer starts at the origin: a
    // first press at (10, 20) gives 1 and 2. Several moves in a frame add up: from (100, 100) by
    // way of (110, 95) to (130, 90) gives 3 and -1.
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
        // Brings the pointer back to the origin; otherwise the first axes of a case would depend
        // on where the previous one ended.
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
            // The events concern button 0 only, so another button and an unrelated axis must stay
            // at rest in every frame.
            EXPECT_FALSE(Input::GetMouseButton(1));
            EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
        }
    }
    Input::Reset();
}

}  // namespace
}  // namespace gp

namespace gp {
namespace {

TEST(Input, KeysAreLatchedPerFrameAndRepeatsAreNoNewPress) {
    Input::Reset();
    // Plays one frame: the events are queued in order, then latched together. An empty list is a
    // frame in which nothing happened.
    const auto frame = [](std::vector<KeyEvent> events) {
        for (const KeyEvent& e : events) Input::QueueKeyEvent(e);
        Input::Latch();
    };
    frame({{Key::ESCAPE, true}});
    EXPECT_TRUE(Input::GetKeyDown(Key::ESCAPE));
    EXPECT_TRUE(Input::GetKey(Key::ESCAPE));
    EXPECT_FALSE(Input::GetKeyUp(Key::ESCAPE));
    EXPECT_FALSE(Input::GetKey(Key::F11));
    frame({{Key::ESCAPE, true, true}});  // the platform's auto-repeat while it is held
    // A repeat is not a new press, yet the key stays held and the event is still listed, marked as
    // a repeat.
    EXPECT_FALSE(Input::GetKeyDown(Key::ESCAPE));
    EXPECT_TRUE(Input::GetKey(Key::ESCAPE));
    ASSERT_EQ(Input::KeyEvents().size(), 1u) << "the frame's events are there for a recorder";
    EXPECT_TRUE(Input::KeyEvents()[0].repeat);
    frame({{Key::ESCAPE, false}});
    EXPECT_TRUE(Input::GetKeyUp(Key::ESCAPE));
    EXPECT_FALSE(Input::GetKey(Key::ESCAPE));
    // The release and the event list last for one frame only, so an empty frame clears both.
    frame({});
    EXPECT_FALSE(Input::GetKeyUp(Key::ESCAPE));
    EXPECT_TRUE(Input::KeyEvents().empty());
    // Pressed and released between two frames: both, in that frame.
    frame({{Key::A, true, false, KEY_MOD_CTRL}, {Key::A, false}});
    EXPECT_TRUE(Input::GetKeyDown(Key::A));
    EXPECT_TRUE(Input::GetKeyUp(Key::A));
    // Held reflects the end of the frame, so a key tapped within it is down and up but not held.
    EXPECT_FALSE(Input::GetKey(Key::A));
    EXPECT_EQ(Input::KeyEvents()[0].modifiers, KEY_MOD_CTRL);
    // A release without a press, and the unknown key, are nothing.
    frame({{Key::B, false}, {Key::UNKNOWN, true}});
    EXPECT_FALSE(Input::GetKeyUp(Key::B));
    EXPECT_FALSE(Input::GetKeyDown(Key::UNKNOWN));
    Input::Reset();
}

TEST(Input, AfterARebaseTheNextPositionIsNoMotion) {
    using K = PointerEvent::Kind;
    Input::Reset();
    Input::QueuePointerEvent({K::PRESS, {100, 700}});
    Input::Latch();
    // The window grew shorter: the pointer, still, is now 240 pixels lower in the grid; then it
    // moves 10 to the right.
    Input::QueuePointerEvent({K::REBASE, {}});
    // The first position after a rebase is only a new reference point. It differs from the old one
    // by (0, -240), which is reported as the shift and not as motion; counted as motion it would
    // make "Mouse Y" -24.
    Input::QueuePointerEvent({K::MOVE, {100, 460}});
    Input::QueuePointerEvent({K::MOVE, {110, 460}});
    Input::Latch();
    // A rebase does not release the button, so a drag survives it.
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_EQ(Vec2(Input::MousePosition()), Vec2(110, 460));
    // Only the move from (100, 460) to (110, 460) counts.
    EXPECT_EQ(Input::PointerDelta(), Vec2(10, 0));
    EXPECT_EQ(Input::RebaseShift(), Vec2(0, -240));
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), 0.0f, 1e-6f);
    // A rebase with no position yet waits for the next one, in a later frame.
    Input::QueuePointerEvent({K::REBASE, {}});
    Input::Latch();
    EXPECT_EQ(Input::RebaseShift(), Vec2(0, 0));
    Input::QueuePointerEvent({K::MOVE, {300, 300}});
    Input::Latch();
    EXPECT_EQ(Input::PointerDelta(), Vec2(0, 0));
    // The shift is measured from the last known position: (300, 300) less (110, 460). It appears
    // in the frame that brings the position, not in the frame of the rebase.
    EXPECT_EQ(Input::RebaseShift(), Vec2(190, -160));
    Input::QueuePointerEvent({K::MOVE, {305, 300}});
    Input::Latch();
    EXPECT_EQ(Input::PointerDelta(), Vec2(5, 0)) << "one position only";
    Input::Reset();
}

TEST(Input, KeysHaveNamesBothWays) {
    // Starts at 1 to leave out the value 0, and checks that no two keys share a name, since each
    // name must lead back to its own key.
    for (int i = 1; i < static_cast<int>(Key::COUNT); ++i) {
        const Key k = static_cast<Key>(i);
        EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
    }
    EXPECT_EQ(KeyName(Key::ESCAPE), "Escape");
    EXPECT_EQ(KeyName(Key::F11), "F11");
    // Lookup takes a lower-case letter too. Names it does not know give UNKNOWN, and a value past
    // the last key is named "Unknown".
    EXPECT_EQ(KeyFromName("q"), Key::Q);
    EXPECT_EQ(KeyFromName("F13"), Key::UNKNOWN);
    EXPECT_EQ(KeyName(Key::COUNT), "Unknown");
}

}  // namespace
}  // namespace gp
