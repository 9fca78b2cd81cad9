// A whole layer in the glitter test scene with the engine's frame: pouring, settling, freezing,
// the layer's completion, the lift, the shake-off, until no grain is left.
#include <tbb/global_control.h>
#include <tbb/info.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/World.h"
#include "engine/physics/PhysicsStepSystem.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/glitter/CollisionSystem.h"
#include "game/glitter/GlitterFallOff.h"
#include "tests/game/glitter/GlitterFixture.h"

namespace {

using namespace glitter_test;
using glitter_scenario::Census;
using glitter_scenario::TakeCensus;

class GlitterLayerTest : public GlitterTest {
protected:
    // Loads the scene and starts pot 0 pouring.
    void StartPouring() {
        gp::SceneManager::LoadScene(glitter_scenario::SCENE);
        Frame();
        m_level = glitter_scenario::FindLevel();
        ASSERT_NE(m_level, nullptr);
        GameplayEvents::SendFadeInArtLayerEvent(0);
        m_pot = m_level->GetGlitterPot(0);
        glitter_scenario::SetPouring(m_pot, true);
    }
    // The pot is moved before the frame runs, so what this frame pours comes from the new
    // position.
    void PourFrame(int f) {
        m_pot->GetTransform()->SetPosition(glitter_scenario::PotOnRaster(f));
        Frame();
    }
    gp::EntityStore& Store() { return gp::World::Default().Store(); }
    int Spawned() { return glitter_scenario::SpawnSystem()->spawned; }
    // Prefab templates carry the tag too but are not counted here, so this can reach zero while
    // they still exist.
    std::size_t GlitterCount() { return Store().CreateQuery(gp::QueryDesc().With<GlitterTag>()).Count(); }

    Level* m_level = nullptr;
    GlitterPot* m_pot = nullptr;
};

// The rest box has no lower bound on z: a grain sliding towards -z with little x and y motion
// freezes as settled. Over a layer's pour that is rare and slow, so it stops a few hundredths of
// a unit short at most; this counts it at the moment each grain is flagged.
TEST_F(GlitterLayerTest, GrainsFlaggedAtRestWhileSlidingTowardsMinusZAreFewAndSlow) {
    StartPouring();
    const gp::ComponentTypeId status = gp::ComponentTypes::Id<PhysicsStatus>();
    const gp::ComponentTypeId velocity = gp::ComponentTypes::Id<gp::PhysicsVelocity>();
    std::size_t settled = 0, sliding = 0, fast = 0;
    float slowest = 0.0f;
    for (int f = 0; f < glitter_scenario::POUR_FRAMES + 60; ++f) {
        PourFrame(f);
        Store().CompleteAllJobs();
        // A grain flagged in this frame is frozen at the start of the next, so each counts once.
        for (const auto& a : Store().Archetypes()) {
            const gp::ComponentSet& types = a->Types();
            if (a->IsPrefab() || !types.Has<GlitterTag>() || !types.Has<PhysicsStatus>() ||
                !types.Has<gp::PhysicsVelocity>()) {
                continue;
            }
            const int sc = a->Column(status), vc = a->Column(velocity);
            for (gp::Chunk* c : a->Chunks()) {
                const auto* st = reinterpret_cast<const PhysicsStatus*>(a->ColumnData(c, sc));
                const auto* v = reinterpret_cast<const gp::PhysicsVelocity*>(a->ColumnData(c, vc));
                for (std::uint32_t i = 0; i < c->count; ++i) {
                    if (st[i].Value != PhysicsStatus::SETTLED) continue;
                    ++settled;
                    const float z = v[i].linear.z;
                    slowest = std::min(slowest, z);
                    if (z <= -CollisionSystem::REST_SPEED) ++sliding;
                    if (z <= -1.0f) ++fast;
                }
            }
        }
    }
    std::printf(
        "grains flagged at rest: %zu; sliding towards -z at 0.2 unit/s or more: %zu; at 1 or more: %zu;"
        " fastest %.3f unit/s\n",
        settled, sliding, fast, double(slowest));
    EXPECT_GT(settled, 40000u);
    EXPECT_EQ(fast, 0u);
    EXPECT_LT(sliding * 100, settled) << "under 1 % of the grains";
}

TEST_F(GlitterLayerTest, EveryGrainIsInExactlyOneStageUntilNoneIsLeft) {
    StartPouring();
    std::size_t maxFlying = 0;
    for (int f = 0; f < glitter_scenario::POUR_FRAMES + 10; ++f) {
        PourFrame(f);
        const Census c = TakeCensus(Store());
        ASSERT_EQ(c.invalid, 0u) << "frame " << f;
        // The census sorts grains by stage, so a total equal to the number spawned means no grain
        // vanished.
        ASSERT_EQ(c.Total(), static_cast<std::size_t>(Spawned()))
            << "frame " << f << ": nothing is lost while pouring";
        ASSERT_EQ(c.loose, 0u);
        maxFlying = std::max(maxFlying, c.flying + c.settled);
    }
    // 1,667 batches of 30 make 50,010. The ten extra frames go on pouring to show that the number
    // stays there.
    EXPECT_EQ(Spawned(), 50010) << "1,667 batches, and none after the cap";
    EXPECT_GT(maxFlying, 300u);
    const Census poured = TakeCensus(Store());
    EXPECT_GT(poured.flying, 0u) << "the last batches are still in the air";
    EXPECT_GT(poured.landed, 45000u);

    // The layer completes with grains in the air: they go in the first frame of the flag.
    glitter_scenario::SetPouring(m_pot, false);
    glitter_scenario::SetLayerCompleted(m_level, true);
    Frame();
    const Census complete = TakeCensus(Store());
    EXPECT_EQ(complete.invalid, 0u);
    EXPECT_EQ(complete.flying + complete.settled, 0u);
    // Settled grains are frozen before the airborne ones are removed, so they add to the landed
    // count instead of being lost. The equality also needs all of them to lie within the paper's
    // bounds.
    EXPECT_EQ(complete.landed, poured.landed + poured.settled) << "grains flagged last frame froze first";
    EXPECT_GE(complete.landed, 49000u);

    // The layer sits 0.55 below the resting grains, so they do not jump when it completes; then the
    // hands lift the paper and every landed grain rides 0.55 above it.
    gp::EntityQuery& landed =
        Store().CreateQuery(gp::QueryDesc().Read<LandedGlitterData>().Read<gp::Translation>());
    std::size_t resting = 0;
    // A grain's centre rests at 0.75 + 0.04 = 0.79, with about 0.01 allowed either way.
    landed.ForEach(
        [&](const gp::Translation& t) { resting += std::abs(t.value.y - 0.79f) <= 0.0101f ? 1 : 0; });
    EXPECT_EQ(resting, complete.landed) << "every landed grain lies on the paper's top (0.75) by its radius";
    gp::Transform* paper = gp::FindObjectOfType<ArtLayer>()->GetTransform();
    const gp::Vec3 down = paper->GetPosition();
    for (int f = 1; f <= 10; ++f) {
        // Each step is measured from the starting position, so rounding does not build up; the
        // tenth step ends 1.0 higher.
        paper->SetPosition(down + gp::Vec3(0.0f, 0.1f * static_cast<float>(f), 0.0f));
        Frame();
    }
    const float ride = paper->GetPosition().y + 0.55f;
    std::size_t riding = 0;
    landed.ForEach([&](const gp::Translation& t) { riding += std::abs(t.value.y - ride) < 1e-4f ? 1 : 0; });
    EXPECT_EQ(riding, complete.landed);

    // The first 5% fall-off, then everything; the loose grains sink away until none is left.
    GlitterFallOff::MakeGlitterFallOffPaper(Store(), 5);
    // The same truncating division as in the fall-off: 49,000 landed grains would give 2,450.
    EXPECT_EQ(TakeCensus(Store()).loose, complete.landed * 5 / 100);
    Frame();
    GlitterFallOff::MakeGlitterFallOffPaper(Store(), 100);
    const Census shaken = TakeCensus(Store());
    EXPECT_EQ(shaken.landed + shaken.offPaper, 0u);
    int frames = 0;
    // The limit of 100 frames ends the loop if grains stop disappearing. The total may stay level
    // from one frame to the next but must not grow.
    for (std::size_t last = shaken.Total(); GlitterCount() > 0 && frames < 100; ++frames) {
        Frame();
        const Census c = TakeCensus(Store());
        ASSERT_EQ(c.invalid, 0u);
        ASSERT_EQ(c.Total(), c.loose);
        ASSERT_LE(c.Total(), last);
        last = c.Total();
    }
    EXPECT_EQ(GlitterCount(), 0u) << "after " << frames << " frames";
    // Twenty frames at 0.15 or more make a drop of at least 3.
    EXPECT_LE(frames, 20) << "each loose grain sinks by at least 0.15 a frame";
    EXPECT_EQ(Store().CreateQuery(gp::QueryDesc().With<GlitterTag>().IncludePrefabs()).Count(), 3u)
        << "the templates stay";
}

class GlitterDeterminismTest : public GlitterLayerTest {
public:
    std::vector<gp::Vec3> Run(int pourFrames, bool threadsAtAnySize) {
        if (threadsAtAnySize) {
            // The step keeps small workloads on one thread; make it split this one.
            gp::World::Default().GetSystem<gp::PhysicsStepSystem>()->Solver().Settings().minBodiesForThreads =
                0;
        }
        StartPouring();
        for (int f = 0; f < pourFrames; ++f) PourFrame(f);
        glitter_scenario::SetLayerCompleted(m_level, true);
        gp::Transform* paper = gp::FindObjectOfType<ArtLayer>()->GetTransform();
        for (int f = 1; f <= 3; ++f) {
            paper->SetPosition({0.1f * f, 0.75f + 0.2f * f, 0.0f});
            paper->SetRotation(gp::EulerDegrees(5.0f * f, 180, 0));
            Frame();
        }
        std::vector<gp::Vec3> positions;
        Store()
            .CreateQuery(gp::QueryDesc().Read<GlitterTag>().Read<gp::Translation>())
            .ForEach([&](const gp::Translation& t) { positions.push_back(t.value); });
        return positions;
    }
};

TEST_F(GlitterDeterminismTest, OneWorkerAndAllGiveTheSamePositionsBitForBit) {
    std::vector<gp::Vec3> one, all;
    {
        // The limit lasts until the end of this block. It must be gone before the second run,
        // because the smallest active limit wins and would hold that run to one thread as well.
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 1);
        one = Run(240, false);
    }
    // Starts the engine anew, so the second run does not begin with the first run's world.
    StartEngine(m_settings);
    {
        // Asks for at least four threads even on a machine with fewer cores, so that the work can
        // really be split.
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                                  static_cast<std::size_t>(std::max(4, tbb::info::default_concurrency())));
        all = Run(240, true);
    }
    // Guards against a pass on few or no grains.
    ASSERT_GT(one.size(), 5000u);
    // The sizes must match first, since the byte comparison takes its length from one array and
    // reads both.
    ASSERT_EQ(one.size(), all.size());
    // Comparing bytes is stricter than comparing floats: even 0.0 and -0.0 would differ.
    EXPECT_EQ(std::memcmp(one.data(), all.data(), one.size() * sizeof(gp::Vec3)), 0);
}

}  // namespace
