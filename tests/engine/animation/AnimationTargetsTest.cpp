/*
 * Checks what animation tracks can drive and how they are sampled. The fixture tests build a small
 * object tree, attach an Animator that plays JSON controller text, run frames of 0.125 s and read
 * the results back from transforms, active flags and Tint. The last test needs no scene: it parses
 * one track at a time and samples it directly. Expected values follow from key times and frame
 * counts, so the default step of the fixture is part of them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimatableProperties.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/reflect/Reflect.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace gp::test {

// Inherits Tint's registered "glow" without registering anything itself.
class WarmTint : public Tint {};

}  // namespace gp::test

GP_REFLECT(gp::test::WarmTint) { t.Base<gp::test::Tint>(); }

namespace gp::test {
namespace {

void ExpectColor(const Color& c, const Color& expected) {
    EXPECT_NEAR(c.r, expected.r, 1e-4f);
    EXPECT_NEAR(c.g, expected.g, 1e-4f);
    EXPECT_NEAR(c.b, expected.b, 1e-4f);
    EXPECT_NEAR(c.a, expected.a, 1e-4f);
}

// A pop-up: its panel fades in and grows, its badge appears half way.
TEST_F(AnimationTest, ActiveFlagsColoursAndScalesOfChildrenAreKeyedByPath) {
    GameObject* popUp = GameObject::Create("PopUp");
    GameObject* panel = GameObject::Create("Panel", popUp->GetTransform());
    Tint* tint = panel->AddComponent<Tint>();
    GameObject* badge = GameObject::Create("Badge", panel->GetTransform());
    badge->SetActive(false);
    AnimateOn(popUp, R"({"states": [{"name": "Intro", "clip": {"tracks": [
        {"path": "Panel/Badge", "property": "active", "keys": [[0, false], [0.5, true]]},
        {"path": "Panel", "component": "Tint", "property": "m_color",
         "keys": [[0, "#FF000000"], [1, [1, 0, 0, 1]]]},
        {"path": "Panel", "property": "scale", "keys": [[0, 0], [1, [1, 2, 1]]]}]}}]})");

    Step(3);  // 0.375 s
    EXPECT_FALSE(badge->IsActiveSelf());
    // #FF000000 is red with alpha 0, so only alpha moves and equals the time, 0.375. A scale key
    // may be one number for all axes: y runs from 0 to 2 and is 2 * 0.375 = 0.75 here.
    ExpectColor(tint->m_color, {1, 0, 0, 0.375f});
    EXPECT_NEAR(panel->GetTransform()->GetLocalScale().y, 0.75f, 1e-4f);
    Step(1);
    EXPECT_TRUE(badge->IsActiveSelf()) << "a step key takes effect at its own time";
    Step(8);
    ExpectColor(tint->m_color, {1, 0, 0, 1});
    EXPECT_TRUE(badge->IsActiveSelf());
}

TEST_F(AnimationTest, RegisteredPropertiesAndReflectedFieldsAreAnimatedByName) {
    GameObject* go = GameObject::Create("Glowing");
    Tint* tint = go->AddComponent<Tint>();
    WarmTint* warm = GameObject::Create("Child", go->GetTransform())->AddComponent<WarmTint>();
    AnimateOn(go, R"({"states": [{"name": "Glow", "clip": {"tracks": [
        {"component": "Tint", "property": "glow", "keys": [[0, 0], [1, 2]]},
        {"component": "Tint", "property": "m_amount", "keys": [[0, 1], [1, 0]]},
        {"component": "Tint", "property": "m_offset", "keys": [[0, [0, 0, 0]], [1, [0, 0, -4]]]},
        {"component": "Tint", "property": "m_lit", "keys": [[0, false], [0.25, true]]},
        {"path": "Child", "component": "WarmTint", "property": "glow", "keys": [[0, 4]]}]}}]})");
    // Half a second into the 1 s keys: glow 0 to 2 gives 1, m_amount 1 to 0 gives 0.5, and z 0 to
    // -4 gives -2. m_lit has passed its key at 0.25, and the child's single key holds 4.
    Step(4);
    EXPECT_FLOAT_EQ(tint->GetGlow(), 1.0f);
    EXPECT_EQ(tint->GlowWrites(), 4) << "a registered property goes through its setter every frame";
    EXPECT_FLOAT_EQ(tint->m_amount, 0.5f);
    EXPECT_FLOAT_EQ(tint->m_offset.z, -2.0f);
    EXPECT_TRUE(tint->m_lit);
    EXPECT_FLOAT_EQ(warm->GetGlow(), 4.0f) << "a property registered on a base serves derived types";
}

TEST_F(AnimationTest, AMissingTargetIsReportedOnceAndBoundWhenItAppears) {
    // Capturing starts before the controller is loaded, so a warning given while loading counts
    // too.
    LogCapture log;
    Animator* animator = Animated(R"({"states": [{"name": "Move", "loop": true, "clip": {"tracks": [
        {"path": "Late", "property": "position", "keys": [[0, [0, 0, 0]], [1, [4, 0, 0]]]},
        {"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 4, 0]]]}]}}]})");
    Step(4);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
    EXPECT_TRUE(log.Contains("has no child \"Late\"")) << log.All();
    EXPECT_NEAR(animator->GetTransform()->GetLocalPosition().y, 2.0f, 1e-4f) << "the other track plays";

    GameObject* late = GameObject::Create("Late", animator->GetTransform());
    // Playing the state again restarts it, and the new child is then found. Two frames give 0.25 s
    // and x = 4 * 0.25 = 1; without the restart the time would be 0.75 s and x would be 3.
    animator->Play("Move");
    Step(2);
    EXPECT_NEAR(late->GetTransform()->GetLocalPosition().x, 1.0f, 1e-4f);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1);
}

TEST_F(AnimationTest, AnAnimationThatSwitchesOffItsOwnObjectStopsThere) {
    Animator* animator = Animated(R"({"states": [{"name": "Vanish", "clip": {"length": 1,
        "tracks": [{"property": "active", "keys": [[0, true], [0.5, false]]}],
        "events": [{"time": 0.75, "method": "Ping"}]}}]})");
    animator->GetGameObject()->AddComponent<EventSink>();
    // One frame of 1 s passes both the key at 0.5 and the event at 0.75. The pose of that frame
    // switches the object off, so the event must not fire, although a receiver for it is present.
    Step(1, 1.0);
    EXPECT_FALSE(animator->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
}

// Sampling: interpolation modes, quaternion and Euler rotations, jumps.
TEST(AnimationTrackTest, KeysAreSampledByTheirInterpolation) {
    struct Case {
        const char* track;
        float time;
        Vec4 expected;
    };
    const Vec4 y45 = QuatToVec4(EulerDegrees(0, 45, 0));
    const Vec4 y135 = QuatToVec4(EulerDegrees(0, 135, 0));
    // Times before the first key give its value (2 at 0.1), and times after the last key hold that
    // one (4 at 7). Smooth at t = 0.25 is 3t^2 - 2t^3 = 0.15625, and times 4 that is 0.625. Euler
    // keys are blended as angles, 0 to 270 giving 135; a shortest-path quaternion blend would turn
    // the other way. Active steps without being told to, so 0.9 still reads 1.
    const Case cases[] = {
        {R"({"property": "position", "keys": [[0, [0, 0, 0]], [1, [4, 0, 0]]]})", 0.25f, {1, 0, 0, 0}},
        {R"({"property": "position", "keys": [[0.5, [2, 0, 0]], [1, [4, 0, 0]]]})", 0.1f, {2, 0, 0, 0}},
        {R"({"property": "position", "keys": [[0, [0, 0, 0]], [1, [4, 0, 0]]]})", 7.0f, {4, 0, 0, 0}},
        {R"({"property": "position", "interpolation": "step",
             "keys": [[0, [0, 0, 0]], [1, [4, 0, 0]]]})",
         0.99f,
         {0, 0, 0, 0}},
        {R"({"property": "position", "interpolation": "smooth",
             "keys": [[0, [0, 0, 0]], [1, [4, 0, 0]]]})",
         0.25f,
         {0.625f, 0, 0, 0}},
        {R"({"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 0]], [0.5, [9, 0, 0]],
             [1, [9, 0, 0]]]})",
         0.5f,
         {9, 0, 0, 0}},  // two keys at one time: a jump
        {R"({"property": "scale", "keys": [[0, 1], [1, 3]]})", 0.5f, {2, 2, 2, 0}},
        {R"({"property": "rotation", "keys": [[0, [0, 0, 0, 1]], [1, [0, 0.7071068, 0, 0.7071068]]]})", 0.5f,
         y45},
        {R"({"property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 270, 0]]]})", 0.5f, y135},
        {R"({"property": "active", "keys": [[0, true], [1, false]]})", 0.9f, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        auto clip =
            AnimationClip::FromJson(nlohmann::json::parse(std::string(R"({"tracks": [)") + c.track + "]}"));
        const Vec4 v = clip->Tracks()[0].Sample(c.time);
        // Components are compared one by one, so a quaternion of the opposite sign fails although
        // it is the same rotation.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], c.expected[i], 1e-4f) << "component " << i;
    }
}

}  // namespace
}  // namespace gp::test
