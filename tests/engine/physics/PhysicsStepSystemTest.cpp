// The physics step as the entity world runs it: grains as entities, static colliders as entities
// and as registered colliders, ordering against other jobs, and the fixed steps of a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/base/Time.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "engine/physics/PhysicsStepSystem.h"
#include "tests/engine/physics/GlitterScene.h"

using namespace gp;
using namespace gp::test;

namespace {

// What a job scheduled after the step saw.
struct SeenAfterStep {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        m_physics =
            &m_world.AddSystem<PhysicsStepSystem>({SystemPhase::SIMULATION, PhysicsStepSystem::ORDER});
    }
    void TearDown() override { Time::Reset(); }

    void Frame(double dt = DT) {
        Time::BeginFrame(dt);
        m_world.Update(SystemPhase::SIMULATION);
    }

    Entity AddGrain(const Vec3& position, const Vec3& velocity, float radius = 0.04f) {
        const BodyDef g = Grain(position, velocity, radius);
        return Store().CreateEntityWith(Translation{position}, Rotation{}, g.velocity, g.mass, g.collider,
                                        g.gravityFactor, g.damping, PhysicsCustomTags{});
    }

    EntityStore& Store() { return m_world.Store(); }

    World m_world{"physics test"};
    PhysicsStepSystem* m_physics = nullptr;
};

// Runs a job over the bodies at a given place in the phase.
class JobSystem : public System {
public:
    using Body = std::function<void(const ChunkView&)>;
    JobSystem(QueryDesc desc, Body body) : m_desc(std::move(desc)), m_body(std::move(body)) {}

protected:
    void OnCreate() override { m_query = &GetQuery(m_desc); }
    void OnUpdate() override { SetDependency(m_query->ScheduleParallel(m_body, Dependency())); }

private:
    QueryDesc m_desc;
    Body m_body;
    EntityQuery* m_query = nullptr;
};

}  // namespace

TEST_F(WorldTest, GrainEntitiesRestOnStaticEntitiesAndRegisteredColliders) {
    // The paper as a static entity, a ball as a registered collider.
    Store().CreateEntityWith(
        Translation{{0, PAPER_TOP - 0.01f, 0}},
        PhysicsCollider{ColliderShape::Box({PAPER_HALF_X, 0.01f, PAPER_HALF_Z}), PaperMaterial()});
    m_physics->SceneColliders().Add({ColliderShape::Sphere(0.5f), PaperMaterial()}, {3, 1, 0});
    std::vector<Entity> onPaper;
    for (int i = 0; i < 200; ++i) {
        onPaper.push_back(
            AddGrain({-2.0f + 0.2f * (i % 20), 1.5f + 0.01f * (i % 7), -1.0f + 0.2f * (i / 20)}, {0, -3, 0}));
    }
    const Entity onBall = AddGrain({3, 2, 0}, {0, -1, 0});
    // A frozen grain (no body left) lying inside the paper, and a grain template: neither moves.
    const Entity frozen = Store().CreateEntityWith(Translation{{1, PAPER_TOP - 0.005f, 1}}, Rotation{});
    const Entity prefab = Store().CreatePrefab();
    Store().AddComponent(prefab, Translation{{0, 5, 0}});
    Store().AddComponent(prefab, PhysicsVelocity{{0, -3, 0}, Vec3(0.0f)});

    for (int f = 0; f < 120; ++f) Frame();
    m_world.CompleteAllJobs();

    EXPECT_EQ(m_physics->Solver().LastStats().bodies, onPaper.size() + 1);
    for (Entity e : onPaper) {
        EXPECT_NEAR(Store().GetComponent<Translation>(e).value.y, PAPER_TOP + 0.04f, 0.003f);
        EXPECT_LT(glm::length(Store().GetComponent<PhysicsVelocity>(e).linear), 0.01f);
    }
    EXPECT_NEAR(glm::length(Store().GetComponent<Translation>(onBall).value - Vec3(3, 1, 0)), 0.54f, 0.003f);
    EXPECT_EQ(Store().GetComponent<Translation>(frozen).value, Vec3(1, PAPER_TOP - 0.005f, 1));
    EXPECT_EQ(Store().GetComponent<Translation>(prefab).value, Vec3(0, 5, 0));
}

// A job that moves bodies before the step must be finished when the step reads them, and a job
// that reads velocities after it must see the stepped values. The early job dawdles on its first
// chunk, so a missing dependency shows.
TEST_F(WorldTest, StepIsOrderedAgainstJobsOnTheSameComponents) {
    m_world.AddSystem<JobSystem>({SystemPhase::SIMULATION, PhysicsStepSystem::ORDER - 10},
                                 QueryDesc().Write<Translation>().With<PhysicsVelocity>(),
                                 [](const ChunkView& c) {
                                     if (c.ChunkIndex() == 0)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                     for (Translation& t : c.Write<Translation>()) t.value.x += 1.0f;
                                 });
    m_world.AddSystem<JobSystem>({SystemPhase::SIMULATION, PhysicsStepSystem::ORDER + 10},
                                 QueryDesc().Read<Translation, PhysicsVelocity>().Write<SeenAfterStep>(),
                                 [](const ChunkView& c) {
                                     const auto t = c.Read<Translation>();
                                     const auto v = c.Read<PhysicsVelocity>();
                                     const auto seen = c.Write<SeenAfterStep>();
                                     for (std::uint32_t i = 0; i < c.Count(); ++i)
                                         seen[i] = {t[i].value, v[i].linear};
                                 });
    // Weightless bodies drifting along z: 0.1 per step. Enough of them for many chunks.
    std::vector<Entity> bodies;
    for (int i = 0; i < 5000; ++i) {
        bodies.push_back(Store().CreateEntityWith(Translation{{0, float(i), 0}},
                                                  PhysicsVelocity{{0, 0, 6}, Vec3(0.0f)}, PhysicsMass{},
                                                  PhysicsGravityFactor{0.0f}, SeenAfterStep{}));
    }
    Frame();
    m_world.CompleteAllJobs();
    int wrong = 0;
    for (Entity e : bodies) {
        const SeenAfterStep s = Store().GetComponent<SeenAfterStep>(e);
        const Vec3 expected(1.0f, Store().GetComponent<Translation>(e).value.y, 0.1f);
        wrong +=
            glm::length(s.position - expected) > 1e-5f || glm::length(s.velocity - Vec3(0, 0, 6)) > 1e-5f;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(WorldTest, StepsFollowTheFrameTime) {
    struct Case {
        const char* name;
        double frameTime;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {"60 fps", 1.0 / 60.0, {1, 1, 1, 1}},
        {"30 fps", 1.0 / 30.0, {2, 2, 2}},
        {"120 fps", 1.0 / 120.0, {0, 1, 0, 1}},
        {"a long hitch", 0.5, {Time::MAX_FIXED_STEPS, Time::MAX_FIXED_STEPS}},
        {"paused", 0.0, {0, 0}},
    };
    for (const Case& c : cases) {
        World world{c.name};
        PhysicsStepSystem& physics =
            world.AddSystem<PhysicsStepSystem>({SystemPhase::SIMULATION, PhysicsStepSystem::ORDER});
        const Entity body = world.Store().CreateEntityWith(
            Translation{}, PhysicsVelocity{{6, 0, 0}, Vec3(0.0f)}, PhysicsMass{}, PhysicsGravityFactor{0.0f});
        Time::Reset();
        int total = 0;
        for (std::size_t f = 0; f < c.steps.size(); ++f) {
            Time::BeginFrame(c.frameTime);
            world.Update(SystemPhase::SIMULATION);
            EXPECT_EQ(physics.StepsLastFrame(), c.steps[f]) << c.name << ", frame " << f;
            total += physics.StepsLastFrame();
        }
        world.CompleteAllJobs();
        EXPECT_NEAR(world.Store().GetComponent<Translation>(body).value.x, 0.1f * total, 1e-5f) << c.name;
    }
}
