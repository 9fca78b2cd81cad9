/*
 * Checks the rain that an EntityController makes in the default world. The controller spawns at
 * most one particle in a frame, spaced by m_spawnRate seconds, until m_maxParticles is reached.
 * The systems that lower and age particles run after it in the same frame, so a new particle has
 * already moved and aged when a test first sees it.
 */
#include <cmath>

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/ecs/EntityQuery.h"
#include "game/glitter/EntityController.h"
#include "game/glitter/LevelUpSystem.h"
#include "game/glitter/RainSystem.h"
#include "tests/game/glitter/GlitterFixture.h"

namespace {

using namespace glitter_test;

class RainTest : public GlitterTest {
protected:
    // The fields are set by name before any frame runs, since the controller's Start and first
    // spawn happen in the first one.
    EntityController* MakeController(float rate = 0.2f, int maxParticles = 5000) {
        gp::GameObject* go = gp::GameObject::Create("Rain");
        go->GetTransform()->SetPosition(m_center);
        auto* c = go->AddComponent<EntityController>();
        SetField(c, "m_spawnRate", rate);
        SetField(c, "m_maxParticles", maxParticles);
        SetField(c, "m_spawnRadius", 2.0f);
        SetField(c, "mesh", gp::MeshPrimitives::Sphere());
        SetField(c, "material", GlitterMaterial());
        return c;
    }
    std::vector<gp::Entity> Rain() {
        return gp::World::Default()
            .Store()
            .CreateQuery(gp::QueryDesc().With<RainSpeedComponent>())
            .ToEntityArray();
    }
    // Away from the origin, so a position that left out the controller's own would not match.
    const gp::Vec3 m_center{1, 5, -2};
};

TEST_F(RainTest, FiveASecondAtTheDefaultRateAndOneInALongFrame) {
    // 0.2 s is 12 frames of 1/60 s, and rounding in the summed time can push a spawn to the 13th.
    // Even with gaps of 13 the tenth spawn falls on frame 1 + 9 x 13 = 118, within the 122 run.
    EntityController* rain = MakeController();
    std::vector<int> spawnFrames;
    for (int f = 1; f <= 122; ++f) {
        const int before = rain->SpawnCount();
        Frame();
        if (rain->SpawnCount() > before) spawnFrames.push_back(f);
    }
    ASSERT_GE(spawnFrames.size(), 10u);
    EXPECT_EQ(spawnFrames.front(), 1) << "the first frame spawns";
    for (std::size_t i = 1; i < spawnFrames.size(); ++i) {
        const int gap = spawnFrames[i] - spawnFrames[i - 1];
        EXPECT_TRUE(gap == 12 || gap == 13) << "gap " << gap;
    }
    const int before = rain->SpawnCount();
    // A one-second frame covers five intervals, but the missed ones are not made up.
    Frame(1, 1.0);
    EXPECT_EQ(rain->SpawnCount(), before + 1) << "one particle, however long the frame";
}

TEST_F(RainTest, NoMoreThanTheMaximum) {
    // An interval of 0.01 s is shorter than a frame, so a spawn is due in all ten frames and the
    // maximum is what stops it at 3.
    EntityController* rain = MakeController(0.01f, 3);
    Frame(10);
    EXPECT_EQ(rain->SpawnCount(), 3);
    EXPECT_EQ(Rain().size(), 3u);
}

TEST_F(RainTest, AParticleStartsAroundTheControllerThenFallsAndAges) {
    EntityController* rain = MakeController();
    Frame();  // Start, then the first spawn
    ASSERT_EQ(Rain().size(), 1u);
    gp::EntityStore& store = gp::World::Default().Store();
    const gp::Entity e = Rain()[0];
    const float level = store.GetComponent<LevelComponent>(e).level;
    const float speed = store.GetComponent<RainSpeedComponent>(e).speed;
    // Aged by one frame already: the systems ran after the controller in the same frame.
    const float born = std::round(level - gp::Time::DeltaTime());
    // Taking off the frame time and rounding gives the starting level; adding the time back must
    // then return the value read, which fails if the start was not whole.
    EXPECT_FLOAT_EQ(level, born + gp::Time::DeltaTime()) << "a whole number when made";
    EXPECT_GE(born, 0.0f);
    EXPECT_LE(born, 9.0f);
    EXPECT_GE(speed, 1.0f);
    EXPECT_LE(speed, 2.0f);
    EXPECT_EQ(store.GetComponent<gp::NonUniformScale>(e).value, gp::Vec3(0.1f));
    const gp::RenderMesh& render = store.GetSharedComponent<gp::RenderMesh>(e);
    EXPECT_EQ(render.mesh, gp::MeshPrimitives::Sphere());
    EXPECT_EQ(render.material, GlitterMaterial());
    EXPECT_EQ(render.layer, 0);

    // The x offset takes the whole radius, the z offset only the random distance.
    gp::Rng replay = gp::Random::Shared();
    // The copy is taken just before the call it predicts, and the angle is drawn before the
    // distance. An angle of 0 gives an offset of (2, 0, 0) whatever the distance; a quarter turn
    // gives about (0, 0, d).
    const float theta = replay.Range(0.0f, 6.2831855f);
    const float d = replay.Range(0.0f, 2.0f);
    const gp::Vec3 p = rain->GetPositionAroundCenter(2.0f);
    EXPECT_EQ(p, m_center + gp::Vec3(std::cos(theta) * 2.0f, 0.0f, std::sin(theta) * d));

    // Read after the first frame's fall, so the comparison below covers exactly one further frame.
    const gp::Vec3 start = store.GetComponent<gp::Translation>(e).value;
    Frame();
    const float dt = gp::Time::DeltaTime();
    EXPECT_FLOAT_EQ(store.GetComponent<gp::Translation>(e).value.y, start.y - speed * dt);
    EXPECT_FLOAT_EQ(store.GetComponent<LevelComponent>(e).level, level + dt);
    EXPECT_EQ(store.GetComponent<gp::Translation>(e).value.x, start.x);
}

}  // namespace
