// The physics as the glitter uses it: grains dropped on the paper settle fast, stay on it, and a
// crowd of grains spawned inside each other separates without flinging any of them away.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/GlitterScene.h"

using namespace gp;
using namespace gp::test;

namespace {

constexpr int HALF_SECOND = 30;  // frames

}  // namespace

TEST(GlitterTuning, DroppedGrainSettlesWithinHalfASecondOfTouchingThePaper) {
    struct Case {
        float height;  // of the grain's underside above the paper
        Vec3 velocity;
        float radius;
    };
    // Straight drops from the spout and the sideways speeds grains pick up from each other.
    const Case cases[] = {
        {0.05f, {0, -2, 0}, 0.03f}, {1.0f, {0, -5, 0}, 0.05f},     {3.0f, {0, -3, 0}, 0.04f},
        {6.0f, {0, -5, 0}, 0.04f},  {2.0f, {1.5f, -3, 0}, 0.04f},  {0.5f, {-2, -4, 1.5f}, 0.03f},
        {0.2f, {3, -1, -3}, 0.05f}, {0.1f, {-3, -0.5f, 3}, 0.04f}, {0.0f, {2, 0, 2}, 0.04f},
    };
    for (const Case& c : cases) {
        PourSim sim;
        sim.Add(Grain({1.0f, PAPER_TOP + c.radius + c.height, -2.0f}, c.velocity, c.radius));
        sim.RunUntilFrozen();
        ASSERT_EQ(sim.FrozenGrains().size(), 1u);
        const PourSim::Frozen& g = sim.FrozenGrains()[0];
        const std::string what = "drop from " + std::to_string(c.height) + " at (" +
                                 std::to_string(c.velocity.x) + ", " + std::to_string(c.velocity.y) + ", " +
                                 std::to_string(c.velocity.z) + ")";
        EXPECT_GE(g.framesFromFirstContact, 0) << what;
        EXPECT_LE(g.framesFromFirstContact, HALF_SECOND) << what;
        EXPECT_NEAR(HeightAbovePaper(g.position, g.radius), 0.0f, 0.003f) << what << ": lies on the paper";
    }
}

// A whole pour: every grain ends on the paper, none sunk into it, none thrown off it, and each one
// that touched the paper settled within half a second of doing so.
TEST(GlitterTuning, PourLandsOnThePaperAndSettlesPromptly) {
    for (float spoutHeight : {2.5f, 8.0f}) {
        PourSim sim(static_cast<std::uint64_t>(spoutHeight * 10));
        int spawned = 0;
        for (int frame = 0; frame < 150; ++frame) {
            // The spout sweeps over the middle of the paper.
            const float t = frame * DT;
            sim.SpawnAtSpout({-3.0f + 2.0f * t, spoutHeight, 4.0f * std::sin(t * 3.0f)});
            spawned += 30;
            sim.Frame();
        }
        sim.RunUntilFrozen();
        ASSERT_EQ(sim.Bodies().Size(), 0u) << "every grain came to rest";
        ASSERT_EQ(sim.FrozenGrains().size(), static_cast<std::size_t>(spawned));
        int onOtherGrains = 0, slow = 0, sunk = 0, off = 0;
        for (const PourSim::Frozen& g : sim.FrozenGrains()) {
            const float h = HeightAbovePaper(g.position, g.radius);
            if (!OnPaperRect(g.position)) ++off;
            if (h < -0.005f) ++sunk;
            if (g.framesFromFirstContact < 0) ++onOtherGrains;
            if (g.framesFromFirstContact > HALF_SECOND) ++slow;
        }
        EXPECT_EQ(off, 0) << "spout at " << spoutHeight;
        EXPECT_EQ(sunk, 0) << "spout at " << spoutHeight;
        EXPECT_EQ(slow, 0) << "spout at " << spoutHeight;
        // Some grains settle on a neighbour that has not frozen yet; that is the game's rule.
        EXPECT_LT(onOtherGrains, spawned / 50) << "spout at " << spoutHeight;
    }
}

TEST(GlitterTuning, OverlappingSpawnsSeparateWithoutFlingingGrains) {
    struct Case {
        const char* name;
        Vec3 center;
        float spread;  // radius of the ball the 30 grains are packed into
    };
    // Packed far tighter than a pour ever spawns them, just above the paper and 25 cm inside its
    // corner: an overlap solved by force would throw the outer grains off.
    const Case cases[] = {{"tight ball", {4.75f, PAPER_TOP + 0.15f, 7.25f}, 0.1f},
                          {"looser ball, higher", {4.75f, PAPER_TOP + 0.5f, 7.25f}, 0.2f}};
    for (const Case& c : cases) {
        PourSim sim(7);
        Rng rng(3);
        for (int i = 0; i < 30; ++i) {
            sim.Add(Grain(c.center + rng.InsideUnitSphere() * c.spread, {0, -rng.Range(2.0f, 5.0f), 0},
                          rng.Range(0.03f, 0.05f)));
        }
        float fastestSideways = 0.0f;
        for (int frame = 0; frame < 300 && sim.Bodies().Size() > 0; ++frame) {
            sim.Frame();
            for (const PhysicsVelocity& v : sim.Bodies().Velocities()) {
                fastestSideways = std::max(fastestSideways, std::hypot(v.linear.x, v.linear.z));
            }
        }
        ASSERT_EQ(sim.FrozenGrains().size(), 30u) << c.name;
        for (const PourSim::Frozen& g : sim.FrozenGrains()) {
            EXPECT_TRUE(OnPaperRect(g.position))
                << c.name << ": grain at " << g.position.x << ", " << g.position.z;
            EXPECT_LT(glm::length(Vec2(g.position.x - c.center.x, g.position.z - c.center.z)),
                      c.spread + 0.1f)
                << c.name;
        }
        EXPECT_LT(fastestSideways, 1.5f) << c.name << ": overlap must not turn into speed";
    }
}

// Grains that meet in the air may scatter; once on the paper, later grains must not knock them off.
// A grain landing right on the edge with some sideways speed may still slide over it.
TEST(GlitterTuning, GrainsOnThePaperAreNotKnockedOffByLaterOnes) {
    PourSim sim(11);
    for (int frame = 0; frame < 120; ++frame) {
        // A spout held over the paper's corner pours onto grains already lying there.
        sim.SpawnAtSpout({4.2f, 3.0f, 7.0f});
        sim.Frame();
    }
    sim.RunUntilFrozen();
    int touched = 0;
    for (const PourSim::Frozen& g : sim.FrozenGrains()) {
        if (g.framesFromFirstContact < 0 || !OnPaperRect(g.firstContact)) continue;
        ++touched;
        const float slide =
            glm::length(Vec2(g.position.x - g.firstContact.x, g.position.z - g.firstContact.z));
        const float fromEdge =
            std::min(PAPER_HALF_X - std::abs(g.firstContact.x), PAPER_HALF_Z - std::abs(g.firstContact.z));
        EXPECT_LT(slide, 0.15f) << "touched at " << g.firstContact.x << ", " << g.firstContact.z;
        if (fromEdge >= 0.1f) {
            EXPECT_TRUE(OnPaperRect(g.position))
                << "touched the paper at " << g.firstContact.x << ", " << g.firstContact.z << " and froze at "
                << g.position.x << ", " << g.position.z;
        }
    }
    EXPECT_GT(touched, 1000);
}
