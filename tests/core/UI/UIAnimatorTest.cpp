// When the UI animation driver calls back: once per play, when the played state ends, when the
// Animator leaves it, or at once for a state without length; never for a play that did nothing.
#include <gtest/gtest.h>

#include "core/UI/UIAnimator.h"
#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using LMCore::UI::UIAnimator;

// One frame at 60 Hz, so a 0.5 s state lasts about 30 frames and a 0.25 s one about 15.
constexpr double DT = 1.0 / 60.0;

class UIAnimatorTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        // Idle comes first as the default state. Empty has no clip and so no length, and Unlisted
        // exists here but is kept from the driver.
        m_assets.Write("animation/Test.controller.json", R"({"defaultState": "Idle", "states": [
            {"name": "Idle", "loop": true, "clip": {"length": 1, "tracks": [{"property": "scale", "keys": [[0, 1], [1, 1]]}]}},
            {"name": "Show", "clip": {"length": 0.5, "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 10, 0]]]}]}},
            {"name": "Hide", "clip": {"length": 0.25, "tracks": [{"property": "scale", "keys": [[0, 1], [0.25, 0]]}]}},
            {"name": "Pulse", "loop": true, "clip": {"length": 0.5, "tracks": [{"property": "scale", "keys": [[0, 1], [0.5, 1.2]]}]}},
            {"name": "Empty"},
            {"name": "Unlisted", "clip": {"length": 0.5}}]})");
        object = gp::GameObject::Create("Animated");
        animator = object->AddComponent<gp::Animator>();
        ASSERT_TRUE(animator->LoadController("animation/Test.controller.json"));
        driver = object->AddComponent<UIAnimator>();
        // Five of the six states are listed, so asking for Unlisted shows that the driver goes by
        // its own list and not by what the Animator knows.
        for (const char* name : {"Idle", "Show", "Hide", "Pulse", "Empty"}) driver->AddState(name);
    }

    // Frames until the callback count moves, at most `limit`.
    int FramesUntil(const int& calls, int from, int limit = 240) {
        // The count is taken by reference because the callback changes it inside Frame. The result
        // counts from 1, and the -1 for running out of frames fails every lower bound used below.
        for (int i = 1; i <= limit; ++i) {
            Frame(1, DT);
            if (calls != from) return i;
        }
        return -1;
    }

    gp::GameObject* object = nullptr;
    gp::Animator* animator = nullptr;
    UIAnimator* driver = nullptr;
};

TEST_F(UIAnimatorTest, APlayedStateCallsBackOnceWhenItEnds) {
    struct Case {
        const char* state;
        float startTime;
        // The range is the remaining time in frames, give or take one. Show from 0.9 has 0.05 s
        // left, which is 3 frames, hence 2 to 4.
        int minFrames, maxFrames;  // when the callback comes
    };
    const Case cases[] = {
        {"Show", 0, 29, 31},   // 0.5 s
        {"Show", 0.9f, 2, 4},  // the last tenth of it
        {"Pulse", 0, 29, 31},  // a looping state ends with its first pass
        {"Empty", 0, 1, 1},    // no length: at the first look
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        int calls = 0;
        ASSERT_TRUE(driver->PlayAnimation(
            c.state, [&] { ++calls; }, c.startTime));
        // Even Empty is unfinished here: its callback waits for the next frame and never runs
        // inside PlayAnimation.
        EXPECT_FALSE(driver->IsFinished());
        const int frames = FramesUntil(calls, 0);
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_TRUE(driver->IsFinished());
        // One more second lets Pulse loop about twice more, so a callback on each pass would push
        // the count above 1.
        Frame(60, DT);
        EXPECT_EQ(calls, 1) << "at most once per play";
    }
}

TEST_F(UIAnimatorTest, LeavingThePlayedStateFinishesIt) {
    int calls = 0;
    driver->PlayAnimation("Show", [&] { ++calls; });
    Frame(3, DT);
    // This goes past the driver, which has to notice the change by itself. Show is only 3 frames
    // into its 30, so a callback on the very next frame cannot come from its normal end.
    animator->Play("Idle");  // someone else moves the controller on
    EXPECT_EQ(FramesUntil(calls, 0, 2), 1);
}

TEST_F(UIAnimatorTest, ANewPlayDropsThePendingCallback) {
    int first = 0, second = 0;
    driver->PlayAnimation("Show", [&] { ++first; });
    Frame(5, DT);
    driver->PlayAnimation("Hide", [&] { ++second; });
    const int frames = FramesUntil(second, 0);
    EXPECT_GE(frames, 14);  // Hide's own 0.25 s, not Show's end
    // Show had about 25 frames left when it was replaced. These 60 frames run well past that
    // point, so a callback that was merely delayed would still be caught.
    Frame(60, DT);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(UIAnimatorTest, RequestsThatCannotBeCarriedOutDoNothing) {
    struct Case {
        const char* what;
        const char* state;
        bool checkIsPlayingFirst;
        // They wrap the request: before puts the obstacle in place, and after removes it so that
        // the state can be read and the next case starts from a working Animator.
        std::function<void()> before, after;
    };
    const Case cases[] = {
        {"a state the driver does not list", "Unlisted", false, [] {}, [] {}},
        {"a name nobody knows", "Nothing", false, [] {}, [] {}},
        {"the state already playing, when asked to check", "Idle", true, [] {}, [] {}},
        {"a disabled Animator", "Show", false, [&] { animator->SetEnabled(false); },
         [&] { animator->SetEnabled(true); }},
        {"an inactive object", "Show", false, [&] { object->SetActive(false); },
         [&] { object->SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts in Idle, so the check after the request can tell whether it moved the
        // controller.
        animator->Play("Idle");
        Frame(1, DT);
        c.before();
        int calls = 0;
        EXPECT_FALSE(driver->PlayAnimation(
            c.state, [&] { ++calls; }, 0, c.checkIsPlayingFirst));
        c.after();
        EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("Idle")) << "the controller was not told to play";
        // 90 frames are 1.5 s, longer than the longest clip, so a callback kept by a refused
        // request would have come by now.
        Frame(90, DT);
        EXPECT_EQ(calls, 0);
    }
    // Without the check, asking for the current state plays it again from the start.
    int calls = 0;
    EXPECT_TRUE(driver->PlayAnimation("Show", [] {}));
    // Ten of 30 frames bring Show to about 0.33 of its length, so a normalized time under 0.05
    // after the second request proves a restart.
    Frame(10, DT);
    EXPECT_TRUE(driver->PlayAnimation("Show", [&] { ++calls; }));
    EXPECT_LT(animator->GetCurrentStateInfo().normalizedTime, 0.05f);
}

TEST_F(UIAnimatorTest, KnownStatesAndTheAnimatorItDrives) {
    EXPECT_TRUE(driver->HasAnimationStateWithName("Show"));
    EXPECT_FALSE(driver->HasAnimationStateWithName("Unlisted"));
    driver->AddState("Show");
    driver->AddState("Unlisted");
    // SetUp listed five names. The repeated Show adds nothing and Unlisted makes six, placed at
    // the end.
    EXPECT_EQ(driver->GetAnimStates().size(), 6u) << "a name already listed is not added again";
    EXPECT_EQ(driver->GetAnimStates().back().animationNameHash, gp::Animator::StringToHash("Unlisted"));
    EXPECT_EQ(driver->GetAnimator(), animator) << "the Animator on its own object";

    // Without any Animator the request is logged and does nothing.
    gp::GameObject* bare = gp::GameObject::Create("Bare");
    UIAnimator* lone = bare->AddComponent<UIAnimator>();
    lone->AddState("Show");
    gp::test::LogCapture log(gp::LogLevel::ERROR);
    EXPECT_FALSE(lone->PlayAnimation("Show"));
    EXPECT_TRUE(log.Contains("has no Animator"));
}

}  // namespace
