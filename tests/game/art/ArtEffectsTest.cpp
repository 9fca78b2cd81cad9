// The two small look components: the light that turns a fixed step per frame and the wobble that
// follows its object's motion.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/GameObject.h"
#include "game/art/GlitterLight.h"
#include "game/art/Wobble.h"
#include "tests/support/EngineFixture.h"
#include "tools/glitter_sim/GlitterScenario.h"

namespace {

// Runs the two components frame by frame in a scene with the game's assets loaded and reads the
// effect from outside: the light through its transform's rotation, the wobble through two material
// values. Frame takes a number of frames and, optionally, the length of each, which lets the tests
// vary or stop time. The assets have to be loaded in SetUp because the wobble tests load a pot
// material by name.
class ArtEffectsTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        StartWithGameAssets();
    }
};

TEST_F(ArtEffectsTest, TheGlitterLightTurnsAFixedStepPerFrameWhateverTheFrameTime) {
    gp::GameObject* go = gp::GameObject::Create("Light");
    // The speed is in degrees per frame, so the two measured frames turn the light by 2 * 2 = 4
    // degrees.
    glitter_scenario::SetField(go->AddComponent<GlitterLight>(), "m_speed", 2.0f);
    Frame(1);  // its first Update
    const gp::Quat start = go->GetTransform()->GetRotation();
    Frame(1, 1.0 / 60.0);
    // Six times as long as the frame before, so a turn scaled by time would not come to 4 degrees.
    Frame(1, 1.0 / 10.0);
    const gp::Quat turned = go->GetTransform()->GetRotation() * glm::inverse(start);
    EXPECT_NEAR(glm::degrees(glm::angle(turned)), 4.0f, 1e-3f);
    // The absolute value accepts the axis pointing up or down, so the direction of the turn is not
    // checked.
    EXPECT_NEAR(glm::abs(glm::dot(glm::axis(turned), gp::Vec3(0, 1, 0))), 1.0f, 1e-4f)
        << "about the vertical";
}

TEST_F(ArtEffectsTest, WobbleFollowsMotionWithinItsLimitAndDiesAway) {
    gp::GameObject* go = gp::GameObject::Create("Jar");
    auto* renderer = go->AddComponent<gp::MeshRenderer>();
    renderer->SetSharedMaterial(gp::Assets::Load<gp::Material>("Materials/Pot0"));
    go->AddComponent<Wobble>();
    Frame(2);
    gp::Material* material = renderer->GetMaterial().get();
    EXPECT_EQ(material->GetFloat("_WobbleX"), 0.0f) << "at rest nothing wobbles";
    // Keeps the largest swing in either direction, because the value may be near zero in whichever
    // frame is looked at.
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        go->GetTransform()->SetPosition({0.2f * float(i), 0, 0.1f * float(i)});
        Frame();
        largest = std::max(largest, std::abs(material->GetFloat("_WobbleX")));
        // The limit is 0.03 either way; the extra 1e-6 only allows for float rounding.
        EXPECT_LE(std::abs(material->GetFloat("_WobbleX")), 0.03f + 1e-6f);
        EXPECT_LE(std::abs(material->GetFloat("_WobbleZ")), 0.03f + 1e-6f);
    }
    EXPECT_GT(largest, 0.001f) << "moving makes it wobble";
    Frame(600);
    EXPECT_LT(std::abs(material->GetFloat("_WobbleX")), 1e-4f) << "and it dies away at rest";
}

TEST_F(ArtEffectsTest, WobbleStartsStillWhereverItsObjectStandsAndSkipsFramesWithNoTime) {
    gp::GameObject* go = gp::GameObject::Create("Jar");
    // Away from the origin and tilted, so a component that assumed a start at zero would take its
    // first frame for a large movement.
    go->GetTransform()->SetPosition({12, 3, -3});  // where a pot is parked
    go->GetTransform()->SetRotation(gp::EulerDegrees(0, 40, 10));
    auto* renderer = go->AddComponent<gp::MeshRenderer>();
    renderer->SetSharedMaterial(gp::Assets::Load<gp::Material>("Materials/Pot0"));
    go->AddComponent<Wobble>();
    gp::Material* material = renderer->GetMaterial().get();
    for (int i = 0; i < 20; ++i) {
        Frame(1);
        // Checked after each frame and not just at the end, since a false wobble at the start
        // could have died away by then.
        ASSERT_EQ(material->GetFloat("_WobbleX"), 0.0f) << "frame " << i << ": a jar at rest never wobbles";
        ASSERT_EQ(material->GetFloat("_WobbleZ"), 0.0f) << "frame " << i;
    }
    go->GetTransform()->SetPosition({11, 3, -3});
    // Speed is distance over time, so a frame of length zero must not be divided by. The move made
    // before it has to stay pending until a frame with time in it comes.
    Frame(1, 0.0);  // a paused frame
    Frame(3);
    EXPECT_TRUE(std::isfinite(material->GetFloat("_WobbleX")));
    EXPECT_NE(material->GetFloat("_WobbleX"), 0.0f) << "the move still counts once time runs";
    EXPECT_LE(std::abs(material->GetFloat("_WobbleX")), 0.03f + 1e-6f);
}

}  // namespace
