/*
 * Plays small JSON controllers on Animators and checks the pose, the reported time and the events
 * fired after a counted number of frames. A typical test makes an animated object through the
 * fixture, picks a state with Play or CrossFade, moves time on with Step and reads back the
 * transform, the state info or the event log. The log is shared by the receivers and emptied by
 * TakeEvents, so each check sees just what fired since the one before. Steps last 0.125 s by
 * default, so normalised time is the start plus frames x 0.125 x speed / clip length.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/base/Time.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace gp::test {
namespace {

using V = std::vector<std::string>;

// A looping move, a one-shot move and a double-speed loop over a 2 s clip.
const char* MOVER = R"({
  "defaultState": "Loop",
  "states": [
    {"name": "Loop", "loop": true, "clip": {"tracks": [
      {"property": "position", "keys": [[0, [0, 0, 0]], [1, [4, 0, 0]]]}]}},
    {"name": "Once", "clip": {"tracks": [
      {"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 8, 0]]]}]}},
    {"name": "Fast", "speed": 2, "loop": true, "clip": {"tracks": [
      {"property": "position", "keys": [[0, [0, 0, 0]], [2, [0, 0, 4]]]}]}}
  ]
})";

TEST_F(AnimationTest, StatesPlayLoopAndHoldTheirLastPose) {
    // A row gives the state to play, where to start and how long to run, then the pose and time
    // expected. Normalised time counts whole passes before the point and the place within the pass
    // after it. "Loop" for 18 frames runs 2.25 s of a 1 s clip, so the time is 2.25 and x is a
    // quarter of 4, which is 1.
    struct Case {
        const char* state;
        float start;  // normalised
        int frames;   // of 0.125 s
        Vec3 position;
        float normalizedTime;
    };
    const Case cases[] = {
        {"Loop", 0, 4, {2, 0, 0}, 0.5f},     {"Loop", 0, 12, {2, 0, 0}, 1.5f},  // passes are counted
        {"Loop", 0, 18, {1, 0, 0}, 2.25f},   {"Once", 0, 4, {0, 4, 0}, 0.5f},
        {"Once", 0, 24, {0, 8, 0}, 3.0f},    // holds the last pose, keeps counting
        {"Fast", 0, 4, {0, 0, 2}, 0.5f},     // 0.5 s at speed 2 is 1 s of a 2 s clip
        {"Loop", 0.5f, 0, {2, 0, 0}, 0.5f},  // a zero-length frame applies the start pose
        {"Loop", 1.25f, 2, {2, 0, 0}, 1.5f}, {"Once", 2.0f, 0, {0, 8, 0}, 2.0f},
        {"Once", -1.0f, 0, {0, 0, 0}, 0.0f},  // a negative start is the beginning
    };
    // One Animator serves the whole table, so Play must restart even the state that is already
    // playing: the second "Loop" row expects 1.5, not 2.0 carried on from the row before.
    Animator* animator = Animated(MOVER);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " from " << c.start << " for " << c.frames);
        animator->Play(c.state, c.start);
        // Rows of 0 frames still need one frame with no elapsed time before the transform can be
        // read, because Step(0) runs none.
        if (c.frames == 0) Frame(1, 0.0);
        Step(c.frames);
        const Vec3 p = animator->GetTransform()->GetLocalPosition();
        EXPECT_NEAR(p.x, c.position.x, 1e-4f);
        EXPECT_NEAR(p.y, c.position.y, 1e-4f);
        EXPECT_NEAR(p.z, c.position.z, 1e-4f);
        EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().normalizedTime, c.normalizedTime);
    }
}

TEST_F(AnimationTest, StateInfoReportsHashLengthLoopAndSpeed) {
    Animator* animator = Animated(MOVER);
    // The state info is read before a single frame has run, so it must be filled by enabling alone
    // and not by the first update.
    AnimatorStateInfo info = animator->GetCurrentStateInfo();
    EXPECT_TRUE(info.IsName("Loop")) << "the default state plays once enabled";
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Loop"));
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_TRUE(info.loop);

    animator->Play("Fast");
    // The Animator's speed multiplies the state's own: 2 x 0.5 gives the reported 1. Eight frames
    // are then 1 s of a 2 s clip, hence the 0.5 below.
    animator->SetSpeed(0.5f);
    info = animator->GetCurrentStateInfo();
    EXPECT_TRUE(info.IsName("Fast")) << "Play switches the reported state at once";
    EXPECT_FALSE(info.IsName("Loop"));
    EXPECT_FLOAT_EQ(info.length, 2.0f) << "the clip's own length, before speeds";
    EXPECT_FLOAT_EQ(info.speed, 1.0f);
    Step(8);
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().normalizedTime, 0.5f);

    LogCapture log;
    // A negative speed is refused with one error and the earlier value stays in force.
    animator->SetSpeed(-1);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 1);
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 0.5f);
}

TEST_F(AnimationTest, StringToHashIsTheStableCrc32OfTheName) {
    // 0xCBF43926 is the well-known check value of CRC-32 for the digits 1 to 9. The hash is a
    // signed 32-bit number, so values above 2147483647 come out negative: 3687115300 becomes
    // -607851996. Casting the expected value the same way keeps the comparison exact.
    EXPECT_EQ(Animator::StringToHash("123456789"), static_cast<std::int32_t>(0xCBF43926u));
    EXPECT_EQ(Animator::StringToHash("Intro"), static_cast<std::int32_t>(3687115300u));
    EXPECT_EQ(Animator::StringToHash(""), 0);
}

TEST_F(AnimationTest, AnUnknownStateLogsOneErrorAndTheCurrentOnePlaysOn) {
    Animator* animator = Animated(MOVER);
    // Two frames before the failed calls and two after make 0.5 s. Had either call restarted
    // "Loop", the time at the end would be 0.25.
    Step(2);
    EXPECT_TRUE(animator->HasState("Once"));
    EXPECT_FALSE(animator->HasState("Nope"));
    {
        LogCapture log;
        animator->Play("Nope");
        EXPECT_EQ(log.Count(LogLevel::ERROR), 1);
        EXPECT_TRUE(log.Contains("Nope")) << log.All();
        animator->CrossFade("Nope", 0.5f);
        EXPECT_EQ(log.Count(LogLevel::ERROR), 2);
    }
    Step(2);
    const AnimatorStateInfo info = animator->GetCurrentStateInfo();
    EXPECT_TRUE(info.IsName("Loop"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f) << "the current state was not restarted";
}

TEST_F(AnimationTest, CrossFadeBlendsFromThePresentPoseOverAFractionOfTheNewClip) {
    // Each track has a single key, so both states stand still and any movement comes from the
    // blend weight alone. That makes the half-way pose easy to predict: x = (0 + 8) / 2 = 4 and y
    // = (0 + 90) / 2 = 45 degrees.
    Animator* animator = Animated(R"({
      "states": [
        {"name": "Left", "clip": {"tracks": [
          {"property": "position", "keys": [[0, [0, 0, 0]]]},
          {"property": "rotation", "keys": [[0, [0, 0, 0]]]}]}},
        {"name": "Right", "clip": {"length": 1, "tracks": [
          {"property": "position", "keys": [[0, [8, 0, 0]]]},
          {"property": "rotation", "keys": [[0, [0, 90, 0]]]}]}}
      ]
    })");
    Transform* t = animator->GetTransform();
    Step(1);
    // The second argument is a share of the new clip's length, not seconds. "Right" is 1 s long,
    // so here both happen to be 0.5. The reported state changes at once although the pose has yet
    // to move.
    animator->CrossFade("Right", 0.5f);  // over 0.5 s of "Right"
    EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("Right"));
    EXPECT_TRUE(animator->IsInTransition());

    Step(2);  // a quarter second: half way
    EXPECT_NEAR(t->GetLocalPosition().x, 4.0f, 1e-4f);
    EXPECT_NEAR(t->GetLocalEulerAngles().y, 45.0f, 1e-3f);
    EXPECT_TRUE(animator->IsInTransition());

    Step(2);
    EXPECT_NEAR(t->GetLocalPosition().x, 8.0f, 1e-4f);
    EXPECT_NEAR(t->GetLocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FALSE(animator->IsInTransition());

    // A cross-fade of no length is a plain switch.
    animator->CrossFade("Left", 0);
    // The transition flag is clear straight after the call, but the pose of "Left" reaches the
    // transform with the next frame, which is why a Step comes before the position check.
    EXPECT_FALSE(animator->IsInTransition());
    Step(1);
    EXPECT_NEAR(t->GetLocalPosition().x, 0.0f, 1e-4f);
}

// Events listed out of order in the file; the clip sorts them.
const char* BEAT = R"({
  "defaultState": "Beat",
  "states": [
    {"name": "Beat", "loop": true, "clip": {"length": 1, "events": [
      {"time": 0.5, "method": "Count", "argument": 50},
      {"time": 0, "method": "Count", "argument": 0},
      {"time": 0.25, "method": "Say", "argument": "quarter"},
      {"time": 1, "method": "Count", "argument": 100}]}},
    {"name": "Once", "clip": {"length": 1, "events": [
      {"time": 0.5, "method": "Weigh", "argument": 0.5},
      {"time": 1, "method": "Ping"}]}},
    {"name": "Nobody", "loop": true, "clip": {"length": 0.5, "events": [
      {"time": 0.25, "method": "Unheard"}]}}
  ]
})";

TEST_F(AnimationTest, EventPointsFireOncePerPassInTimeOrderAlsoAcrossALargeStep) {
    // A frame fires the events after its old time up to and including its new one. Eight frames
    // bring the clock to exactly 1.0, where the event at the end of the pass and the one at the
    // start of the next both fall due. The 2.5 s frame then runs from 1.0 to 3.5 and must list
    // each event it crosses, ten in all, pass by pass.
    Animator* animator = Animated(BEAT);
    animator->GetGameObject()->AddComponent<EventSink>();
    Step(1);
    EXPECT_EQ(TakeEvents(), (V{"Count(0)"})) << "an event at the start fires with the first frame";
    Step(1);
    EXPECT_EQ(TakeEvents(), (V{"Say(quarter)"}));
    Step(6);
    EXPECT_EQ(TakeEvents(), (V{"Count(50)", "Count(100)", "Count(0)"}))
        << "the end of one pass, then the start of the next";
    Step(1, 2.5);
    EXPECT_EQ(TakeEvents(), (V{"Say(quarter)", "Count(50)", "Count(100)", "Count(0)", "Say(quarter)",
                               "Count(50)", "Count(100)", "Count(0)", "Say(quarter)", "Count(50)"}));
    Step(1, 0.0);
    EXPECT_EQ(TakeEvents(), V{}) << "standing still fires nothing again";
}

TEST_F(AnimationTest, ANonLoopingStateFiresItsEventsOncePerPlay) {
    Animator* animator = Animated(BEAT);
    animator->GetGameObject()->AddComponent<EventSink>();
    // The default state "Beat" plays first and fires Count(0). Taking the events here keeps that
    // one out of the checks on "Once".
    Step(1);
    TakeEvents();
    animator->Play("Once");
    Step(1, 5.0);
    EXPECT_EQ(TakeEvents(), (V{"Weigh(0.500000)", "Ping"}));
    Step(8);
    EXPECT_EQ(TakeEvents(), V{});
    // Two frames lead from 0.75 to exactly 1.0, so the event at the very end still fires, while
    // the one at 0.5 lies behind the start.
    animator->Play("Once", 0.75f);
    Step(2);
    EXPECT_EQ(TakeEvents(), (V{"Ping"})) << "a play from 0.75 passes only the later event";
}

TEST_F(AnimationTest, EventsReachEveryBehaviourWithTheMethodAndAMissingReceiverIsReportedOnce) {
    Animator* animator = Animated(R"({"states": [{"name": "Ping", "loop": true, "clip": {"length": 1,
        "events": [{"time": 0.5, "method": "Ping"}]}}]})");
    GameObject* go = animator->GetGameObject();
    go->AddComponent<EventSink>();
    go->AddComponent<OtherSink>()->SetEnabled(false);
    Step(4);
    EXPECT_EQ(TakeEvents(), (V{"Ping", "OtherSink.Ping"})) << "disabled behaviours receive events too";

    // Play comes before the first frame, so the default state's Count(0), which has no receiver
    // here either, never fires and cannot add a second error to the count.
    Animator* deaf = Animated(BEAT, "Deaf");
    LogCapture log;
    deaf->Play("Nobody");
    Step(12);  // three passes
    EXPECT_EQ(log.Count(LogLevel::ERROR), 1) << log.All();
    EXPECT_TRUE(log.Contains("Unheard")) << log.All();
}

TEST_F(AnimationTest, ADisabledAnimatorOrAnInactiveObjectNeitherAdvancesNorFires) {
    GameObject* parent = GameObject::Create("Parent");
    Animator* animator = Animated(BEAT);
    animator->GetTransform()->SetParent(parent->GetTransform());
    animator->GetGameObject()->AddComponent<EventSink>();
    Step(1);
    EXPECT_EQ(TakeEvents(), (V{"Count(0)"}));

    animator->SetEnabled(false);
    // This is the one Animator in the test, so disabling it must bring the number of playing ones
    // to zero. A direct call of Advance is ignored as well, which leaves the time at the 0.125 of
    // the first frame.
    EXPECT_EQ(AnimationSystem::PlayingCount(), 0u);
    Step(16);
    animator->Advance(1.0f);
    EXPECT_EQ(TakeEvents(), V{});
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().normalizedTime, 0.125f);

    animator->SetEnabled(true);
    Step(1);
    EXPECT_EQ(TakeEvents(), (V{"Count(0)"})) << "enabling starts the default state afresh";

    // Switching off the parent is enough: the Animator's own object is inactive through the
    // hierarchy. Its time stays at 0.125 instead of going back to the start.
    parent->SetActive(false);
    Step(16);
    EXPECT_EQ(TakeEvents(), V{});
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().normalizedTime, 0.125f);
}

TEST_F(AnimationTest, WhileTheGameStandsOnlyAnimatorsOnUnscaledTimeMoveOn) {
    Animator* game = Animated(MOVER);
    Animator* control = Animated(MOVER);
    control->SetUpdateMode(Animator::UpdateMode::UNSCALED_TIME);
    // The scale applies to the whole program and not to one Animator, so it is set back to 1
    // before the checks. The half second at scale 0 reaches just the unscaled Animator, which
    // stays half a pass ahead from then on.
    Time::SetTimeScale(0);
    Step(4);
    Time::SetTimeScale(1);
    EXPECT_FLOAT_EQ(game->GetCurrentStateInfo().normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(control->GetCurrentStateInfo().normalizedTime, 0.5f);
    Step(4);
    EXPECT_FLOAT_EQ(game->GetCurrentStateInfo().normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(control->GetCurrentStateInfo().normalizedTime, 1.0f);
}

// Handlers that change the Animator while it fires: later events of that pass must not fire on a
// stopped, replaced or destroyed animation, and a throwing handler stops nothing.
TEST_F(AnimationTest, HandlersThatStopReplaceOrDestroyTheAnimationEndItsFrameCleanly) {
    struct Case {
        const char* handler;
        V events;
        int errors;
    };
    const Case cases[] = {
        {"StopAnimator", {"StopAnimator"}, 0},
        {"DestroyObject", {"DestroyObject"}, 0},
        {"PlayOther", {"PlayOther"}, 0},
        {"Throw", {"Throw", "Ping"}, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        // The handler under test sits at 0.25 and a Ping at 0.5, and one frame of 1 s crosses
        // both. A Ping in the log therefore means that the frame went on after the handler.
        const std::string json = std::string(R"({"states": [
            {"name": "Main", "clip": {"length": 1, "events": [
              {"time": 0.25, "method": ")") +
                                 c.handler + R"("}, {"time": 0.5, "method": "Ping"}]}},
            {"name": "Other", "clip": {"length": 1}}]})";
        // Animators of earlier rows may live on in the scene, but their states do not loop and
        // have passed their events, so they add nothing to the later rows.
        Animator* animator = Animated(json, "Handler" + std::to_string(n++));
        animator->GetGameObject()->AddComponent<EventSink>();
        // After DestroyObject the raw pointer can no longer be used. The handle turns false when
        // its Animator is destroyed, so it is what the checks after the frame use.
        Ref<Animator> handle = animator;
        LogCapture log;
        Step(1, 1.0);
        EXPECT_EQ(TakeEvents(), c.events);
        EXPECT_EQ(log.Count(LogLevel::ERROR), c.errors) << log.All();
        Step(2);
        EXPECT_EQ(TakeEvents(), V{});
        if (std::string(c.handler) == "PlayOther") {
            EXPECT_TRUE(handle->GetCurrentStateInfo().IsName("Other"));
        }
        if (std::string(c.handler) == "DestroyObject") {
            EXPECT_FALSE(handle);
        }
    }
}

}  // namespace
}  // namespace gp::test
