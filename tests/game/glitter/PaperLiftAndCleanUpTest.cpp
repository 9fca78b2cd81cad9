/*
 * Runs the three systems that handle grains around a completed layer, on grains made directly in
 * the state wanted. Landed grains follow the paper and grains with a body are destroyed, both
 * while the level's layer is flagged complete. Loose grains slide down and are destroyed below
 * height 0, with or without that flag or even a level. The tests change the flag or the paper, run
 * Update and then read the store.
 */
#include "engine/base/Random.h"
#include "engine/ecs/EntityQuery.h"
#include "game/glitter/LiftWithPaperSystem.h"
#include "game/glitter/RemoveFallingGlitterAfterCompleteSystem.h"
#include "game/glitter/ShakeOffPaperSystem.h"
#include "tests/game/glitter/GlitterFixture.h"

namespace {

using namespace glitter_test;

// The three systems of the paper's handling in a world of the test's own.
class PaperLiftAndCleanUpTest : public GlitterTest {
protected:
    void SetUp() override {
        GlitterTest::SetUp();
        m_world.AddSystem<LiftWithPaperSystem>({gp::SystemPhase::SIMULATION});
        m_world.AddSystem<ShakeOffPaperSystem>({gp::SystemPhase::SIMULATION});
        m_world.AddSystem<RemoveFallingGlitterAfterCompleteSystem>({gp::SystemPhase::SIMULATION});
    }
    // Jobs are completed after each frame, so positions and destroyed entities are final before
    // the next frame or a read by the test.
    void Update(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            m_world.Update(gp::SystemPhase::SIMULATION);
            m_world.CompleteAllJobs();
        }
    }
    gp::EntityStore& Store() { return m_world.Store(); }
    gp::Vec3 Position(gp::Entity e) { return Store().GetComponent<gp::Translation>(e).value; }

    gp::World m_world;
};

TEST_F(PaperLiftAndCleanUpTest, LandedGrainsFollowThePaperOnlyWhileTheLayerIsComplete) {
    Level* level = MakeLevel(true, {1, 2, 3});  // right (-1, 0, 0), forward (0, 0, -1), up (0, 1, 0)
    const gp::Quat turned = gp::EulerDegrees(0, 45, 0);
    // The grain stands at (7, 7, 7) but its landing data holds (0.5, 0, -0.25) relative to the
    // paper. The two disagree on purpose, so that following the paper shows as a jump.
    const gp::Entity g = MakeLanded(Store(), {7, 7, 7}, {0.5f, 0.0f, -0.25f});
    Store().SetComponent(g, gp::Rotation{turned});
    Update();
    EXPECT_EQ(Position(g), gp::Vec3(7, 7, 7)) << "pouring: landed grains stay";

    glitter_scenario::SetLayerCompleted(level, true);
    Update();
    // Paper (1, 2, 3) plus the offset (0.5, 0, -0.25) plus 0.55 upwards gives (1.5, 2.55, 2.75).
    // The old position (7, 7, 7) plays no part.
    const gp::Vec3 p = Position(g);
    EXPECT_NEAR(p.x, 1.5f, 1e-5f);
    EXPECT_NEAR(p.y, 2.55f, 1e-5f);
    EXPECT_NEAR(p.z, 2.75f, 1e-5f);
    EXPECT_EQ(Store().GetComponent<gp::Rotation>(g).value, turned) << "the rotation is left as it is";

    // The hands lift and tilt the paper: the grain rides 0.55 above it along its up axis.
    gp::Transform* paper = gp::FindObjectOfType<ArtLayer>()->GetTransform();
    paper->SetPosition({1, 4, 3});
    paper->SetRotation(gp::EulerDegrees(30, 180, 0));
    Update();
    // On the untilted paper right is -x and forward is -z, so an offset of 0.5 in x and -0.25 in z
    // means -0.5 along right and +0.25 along forward. Those factors stay the same when the paper
    // tilts.
    const gp::Vec3 expected =
        paper->GetPosition() + 0.55f * paper->Up() - 0.5f * paper->Right() + 0.25f * paper->Forward();
    EXPECT_NEAR(glm::distance(Position(g), expected), 0.0f, 1e-5f);

    // The flag is cleared before the paper moves, so the grain must keep the place it had on the
    // lifted paper.
    glitter_scenario::SetLayerCompleted(level, false);
    paper->SetPosition({1, 2, 3});
    Update();
    EXPECT_NEAR(glm::distance(Position(g), expected), 0.0f, 1e-5f)
        << "the paper put down: no longer followed";
}

TEST_F(PaperLiftAndCleanUpTest, WithoutAPaperLayerGrainsRideAboveTheFixedPoint) {
    Level* level = MakeLevel(false);
    glitter_scenario::SetLayerCompleted(level, true);
    // The fixed point is (0, 0.75, 0) and its axes are those of an untilted paper, so x and z come
    // out as stored.
    const gp::Entity g = MakeLanded(Store(), {0, 0, 0}, {2, 0, 3});
    Update();
    EXPECT_EQ(Position(g), gp::Vec3(2.0f, 0.75f + 0.55f, 3.0f)) << "where it froze, raised by 0.55";
}

TEST_F(PaperLiftAndCleanUpTest, LooseGrainsSlideByRandomStepsAndGoBelowZero) {
    // The system's draws, replayed from a copy of the shared generator: one r per grain and frame.
    gp::Rng replay = gp::Random::Shared();
    // Draws are handed out in the order the grains are made: high takes r0 and zero takes r1.
    // Making them in another order would break the expectations below.
    const float r0 = replay.Range(0.75f, 1.75f);
    const float r1 = replay.Range(0.75f, 1.75f);
    // The starting height equals the grain's own first step, so the subtraction gives 0 with no
    // rounding left over.
    const float exactlyZero = ShakeOffPaperSystem::STEP_DOWN * r1;
    const gp::Entity high = MakeLoose(Store(), {0, 2, 0});
    const gp::Entity zero = MakeLoose(Store(), {0, exactlyZero, 0});
    const gp::Entity low = MakeLoose(Store(), {0, 0.1f, 0});
    // Starts as low as the grain that is destroyed, so its survival depends on its state and not
    // on its height.
    const gp::Entity landed = MakeLanded(Store(), {0, 0.1f, 0}, gp::Vec3(0.0f));
    Update();
    EXPECT_EQ(Position(high), gp::Vec3(0, 2, 0) + gp::Vec3(0.0f, -0.2f * r0, -0.45f * r0));
    EXPECT_EQ(Position(zero).y, 0.0f);
    EXPECT_TRUE(Store().Exists(zero)) << "exactly 0 is not below 0";
    EXPECT_FALSE(Store().Exists(low)) << "0.1 sinks by at least 0.15: destroyed in the same frame";
    EXPECT_EQ(Position(landed), gp::Vec3(0, 0.1f, 0)) << "only loose grains move";
    Update();
    EXPECT_FALSE(Store().Exists(zero));
    // A step is at least 0.2 x 0.75 = 0.15, so 22 frames sink the grain by 3.3 or more from its
    // height of 2, whatever was drawn.
    Update(20);
    EXPECT_FALSE(Store().Exists(high));
}

TEST_F(PaperLiftAndCleanUpTest, LooseGrainsKeepSlidingAfterTheFlagClears) {
    Level* level = MakeLevel();
    glitter_scenario::SetLayerCompleted(level, true);
    // Two steps take at most 2 x 0.35 = 0.7 off the height of 5, so the grain still exists at both
    // reads.
    const gp::Entity loose = MakeLoose(Store(), {0, 5, 0});
    Update();
    glitter_scenario::SetLayerCompleted(level, false);
    const float y = Position(loose).y;
    Update();
    EXPECT_LT(Position(loose).y, y);
}

TEST_F(PaperLiftAndCleanUpTest, GrainsWithABodyGoInTheFirstFrameOfACompletedLayer) {
    Level* level = MakeLevel();
    const gp::Entity flying = MakeGrain(Store(), {30, 9, -40});
    const gp::Entity settled = MakeGrain(Store(), {0, 0.8f, 0}, gp::Vec3(0.0f), PhysicsStatus::SETTLED);
    const gp::Entity landed = MakeLanded(Store(), {0, 0.8f, 0}, gp::Vec3(0.0f));
    // High enough that four frames of sliding, at most 1.4 in all, cannot take it below 0; if it
    // vanished, the clean-up would be the cause.
    const gp::Entity loose = MakeLoose(Store(), {0, 50, 0});
    Update(3);
    EXPECT_TRUE(Store().Exists(flying) && Store().Exists(settled)) << "pouring: nothing is destroyed";

    glitter_scenario::SetLayerCompleted(level, true);
    Update();
    EXPECT_FALSE(Store().Exists(flying)) << "wherever it is";
    EXPECT_FALSE(Store().Exists(settled));
    EXPECT_TRUE(Store().Exists(landed));
    EXPECT_TRUE(Store().Exists(loose));
}

TEST_F(PaperLiftAndCleanUpTest, WithoutALevelOnlyShakeOffActs) {
    const gp::Entity flying = MakeGrain(Store(), {0, 3, 0});
    // The landing data differs from the position, so any attempt to follow a paper would move this
    // grain.
    const gp::Entity landed = MakeLanded(Store(), {1, 1, 1}, {5, 0, 5});
    const gp::Entity loose = MakeLoose(Store(), {0, 5, 0});
    Update();
    EXPECT_TRUE(Store().Exists(flying));
    EXPECT_EQ(Position(landed), gp::Vec3(1, 1, 1));
    EXPECT_LT(Position(loose).y, 5.0f);
}

}  // namespace
