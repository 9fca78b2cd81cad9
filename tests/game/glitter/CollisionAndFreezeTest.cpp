/*
 * Checks how a glitter grain goes from flying to settled to frozen. The first test runs the rest
 * test directly on plain arrays; the others drive a private world in which one system flags slow
 * grains in the simulation phase and another strips flagged grains of their physics in the
 * initialization phase. Because initialization comes first in a frame, a grain flagged in one
 * frame is frozen in the next. Freezing also needs a level, and records the grain's offset from
 * the paper when it lies within the paper's bounds.
 */
#include <vector>

#include "engine/ecs/EntityQuery.h"
#include "game/glitter/CollisionSystem.h"
#include "game/glitter/RemoveDeadSystem.h"
#include "tests/game/glitter/GlitterFixture.h"

namespace {

using namespace glitter_test;

TEST(CollisionJobTest, TheRestBoxHasStrictBoundsAndNoLowerBoundOnZ) {
    struct Case {
        gp::Vec3 velocity;
        bool settles;
    };
    const Case cases[] = {
        {{0.1f, -0.1f, -5.0f}, true},  // fast towards -z still counts
        {{0.1f, -0.25f, 0.0f}, false}, {{0.2f, 0.0f, 0.0f}, false},     {{-0.2f, 0.0f, 0.0f}, false},
        {{0.0f, 0.2f, 0.0f}, false},   {{0.0f, -0.2f, 0.0f}, false},    {{0.0f, 0.0f, 0.2f}, false},
        {{0.0f, 0.0f, 0.19f}, true},   {{0.19f, -0.19f, -0.19f}, true}, {{0.0f, 0.0f, 0.0f}, true},
        {{0.0f, -3.0f, 0.0f}, false},
    };
    std::vector<gp::PhysicsVelocity> velocities;
    for (const Case& c : cases) velocities.push_back({c.velocity, gp::Vec3(5.0f)});  // spin does not matter
    std::vector<PhysicsStatus> status(velocities.size());
    CollisionSystem::CollisionJob{status, velocities}.Execute();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(status[i].Value, cases[i].settles ? PhysicsStatus::SETTLED : PhysicsStatus::FLYING)
            << "velocity (" << cases[i].velocity.x << ", " << cases[i].velocity.y << ", "
            << cases[i].velocity.z << ")";
    }
    // Nothing turns a settled grain back.
    for (auto& v : velocities) v.linear = gp::Vec3(0, -9, 0);
    // The second run starts from the statuses the first one wrote. Case 0 was settled and now
    // falls at 9, well outside the rest box, so it keeps its status only if the job leaves settled
    // entries alone.
    CollisionSystem::CollisionJob{status, velocities}.Execute();
    EXPECT_EQ(status[0].Value, PhysicsStatus::SETTLED);
}

// Both systems in a world of the test's own, run in the frame's order: initialization, then
// simulation.
class FreezeTest : public GlitterTest {
protected:
    void SetUp() override {
        GlitterTest::SetUp();
        m_world.AddSystem<RemoveDeadSystem>({gp::SystemPhase::INITIALIZATION});
        m_world.AddSystem<CollisionSystem>({gp::SystemPhase::SIMULATION});
    }
    // Initialization must run before simulation, or a grain would be flagged and frozen within one
    // call. Completing the jobs last means the checks after a frame see finished results.
    void Frame() {
        m_world.Update(gp::SystemPhase::INITIALIZATION);
        m_world.Update(gp::SystemPhase::SIMULATION);
        m_world.CompleteAllJobs();
    }
    gp::EntityStore& Store() { return m_world.Store(); }

    gp::World m_world;
};

// The bounds are centred on the world origin, not on the paper: with the paper at x = 0.25, a
// grain at x = -5 is 5.25 away from it and still lands. The limits are 5 in x and 7.5 in z.
TEST_F(FreezeTest, ASettledGrainFreezesInTheNextFrameAndLandsOnlyInsideThePaper) {
    const gp::Vec3 paper{0.25f, 0.75f, -0.5f};
    MakeLevel(true, paper);
    struct Case {
        gp::Vec3 position;
        bool landed;
    };
    const Case cases[] = {
        {{5.0f, 0.8f, -7.5f}, true},  // bounds included
        {{-5.0f, 0.8f, 7.5f}, true}, {{5.01f, 0.8f, 0.0f}, false},  {{0.0f, 0.8f, -7.51f}, false},
        {{1.0f, 3.0f, 2.0f}, true},  // on something above the paper: the height is not tested
        {{1.0f, -2.0f, 2.0f}, true}, {{-8.0f, 0.65f, 0.0f}, false},  // on the table
    };
    std::vector<gp::Entity> grains;
    const gp::Quat turned = gp::EulerDegrees(10, 20, 30);
    for (const Case& c : cases) {
        grains.push_back(MakeGrain(Store(), c.position, {0.05f, 0.0f, 0.0f}));
        Store().SetComponent(grains.back(), gp::Rotation{turned});
    }
    // A control that falls at 3, outside the rest box, so both frames must leave it flying with
    // its status component in place.
    const gp::Entity flying = MakeGrain(Store(), {0, 2, 0}, {0, -3, 0});

    Frame();  // flagged by the rest test ...
    for (const gp::Entity g : grains) {
        EXPECT_EQ(Store().GetComponent<PhysicsStatus>(g).Value, PhysicsStatus::SETTLED);
        EXPECT_TRUE(Store().HasComponent<gp::PhysicsVelocity>(g)) << "not frozen in the frame it was flagged";
    }
    Frame();  // ... and frozen at the start of the next frame
    for (std::size_t i = 0; i < grains.size(); ++i) {
        const gp::Entity g = grains[i];
        const gp::ComponentSet types = Store().GetComponentTypes(g);
        // Intersects is true if even one of these types remains, so the check demands that the
        // whole physics set and the status are gone.
        EXPECT_FALSE(
            types.Intersects(gp::ComponentSet::Of<gp::PhysicsMass, gp::PhysicsVelocity, PhysicsStatus,
                                                  gp::PhysicsGravityFactor, gp::PhysicsDamping,
                                                  gp::PhysicsCollider, gp::PhysicsCustomTags>()));
        EXPECT_TRUE(types.Contains(gp::ComponentSet::Of<GlitterTag, gp::Translation, gp::Rotation>()));
        EXPECT_EQ(Store().HasComponent<LandedGlitterData>(g), cases[i].landed) << "case " << i;
        if (cases[i].landed) {
            const LandedGlitterData d = Store().GetComponent<LandedGlitterData>(g);
            // For case 0 the offset is (5, 0.8, -7.5) - (0.25, 0.75, -0.5) = (4.75, 0.05, -7).
            EXPECT_EQ(d.LandedOffset, cases[i].position - paper);
            EXPECT_EQ(d.LandedRotation, turned);
            EXPECT_EQ(d.FallDirection, gp::Vec3(0.0f));
        }
        EXPECT_EQ(Store().GetComponent<gp::Translation>(g).value, cases[i].position) << "frozen where it lay";
    }
    EXPECT_EQ(Store().GetComponent<PhysicsStatus>(flying).Value, PhysicsStatus::FLYING);
}

TEST_F(FreezeTest, WithoutAPaperLayerOffsetsAreFromTheFixedPoint) {
    MakeLevel(false);
    // Created already settled, so the initialization phase of a single frame freezes it without a
    // rest test first.
    const gp::Entity g = MakeGrain(Store(), {1, 1, 1}, gp::Vec3(0.0f), PhysicsStatus::SETTLED);
    Frame();
    EXPECT_EQ(Store().GetComponent<LandedGlitterData>(g).LandedOffset,
              gp::Vec3(1, 1, 1) - Level::DEFAULT_LAYER_POSITION);
}

// A settled grain must keep its body and status while there is no level, because those are what
// let a later frame find and freeze it. One frame after the level appears is enough.
TEST_F(FreezeTest, WithoutALevelSettledGrainsWait) {
    const gp::Entity g = MakeGrain(Store(), {1, 1, 1}, gp::Vec3(0.0f), PhysicsStatus::SETTLED);
    Frame();
    Frame();
    EXPECT_TRUE(Store().HasComponent<gp::PhysicsVelocity>(g));
    EXPECT_EQ(Store().GetComponent<PhysicsStatus>(g).Value, PhysicsStatus::SETTLED);
    MakeLevel();
    Frame();
    EXPECT_TRUE(Store().HasComponent<LandedGlitterData>(g));
}

TEST_F(FreezeTest, TheRestTestRunsAsAJobOrderedBeforeReadersOfTheStatus) {
    MakeLevel();
    // Enough grains for many chunks; every other one at rest.
    std::vector<gp::Entity> grains;
    for (int i = 0; i < 5000; ++i) {
        grains.push_back(MakeGrain(Store(), {0, 1, 0}, i % 2 ? gp::Vec3(0, -1, 0) : gp::Vec3(0.0f)));
    }
    // The phases are called directly because Frame() would complete all jobs and so hide a missing
    // dependency between the job and the readers. One round also leaves settled grains unfrozen,
    // so their status can still be read.
    m_world.Update(gp::SystemPhase::INITIALIZATION);
    m_world.Update(gp::SystemPhase::SIMULATION);
    // Reading the status on the main thread waits for the job that writes it.
    for (std::size_t i = 0; i < grains.size(); ++i) {
        ASSERT_EQ(Store().GetComponent<PhysicsStatus>(grains[i]).Value,
                  i % 2 ? PhysicsStatus::FLYING : PhysicsStatus::SETTLED);
    }
}

}  // namespace
