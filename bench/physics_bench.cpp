// Glitter pouring over the paper: 30 grains a frame from a spout moving along a raster path, the
// game's rest test and freeze rule, 1,000 to 2,000 grains in flight. Our step against Bullet 3 on
// the same scene and the same spawn sequence, in one program so the ratio is measured side by side.
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/info.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/BulletPour.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "engine/physics/DynamicBodyBuffer.h"
#include "engine/physics/DynamicBodySolver.h"
#include "engine/physics/PhysicsStepSystem.h"
#include "engine/physics/StaticColliderSet.h"

namespace {

using namespace gp;

constexpr float DT = 1.0f / 60.0f;
constexpr int GRAINS_PER_FRAME = 30;
constexpr int WARM_UP_FRAMES = 180;
// Grains frozen on the paper before the pour, for the benchmark that shows they cost nothing.
constexpr int FROZEN_GRAINS = 50000;
// The paper, the table, the grains' bodies and the rest test are the Bullet peer's, so both
// engines pour the same grains on the same scene.
using namespace gp::bench;

// Spout position at a frame: rows along x over the middle of the paper, stepping in z.
Vec3 Spout(int frame, float height) {
    const float speed = 4.0f;  // units/s along a row
    const float rowLength = 7.0f, rowGap = 1.0f;
    const int rows = 13;
    const float t = frame * DT * speed;
    const int row = static_cast<int>(t / rowLength) % rows;
    float along = std::fmod(t, rowLength);
    if (row % 2 == 1) along = rowLength - along;
    return {-3.5f + along, height, -6.0f + row * rowGap};
}

struct Spawn {
    Vec3 position;
    float speed, radius;
};

// The same grains for both engines.
class SpawnSequence {
public:
    void Next(int frame, float height, Spawn* out) {
        const Vec3 spout = Spout(frame, height);
        for (int i = 0; i < GRAINS_PER_FRAME; ++i) {
            out[i].position = spout + m_rng.InsideUnitSphere();
            out[i].speed = m_rng.Range(2.0f, 5.0f);
            out[i].radius = m_rng.Range(0.03f, 0.05f);
        }
    }

private:
    Rng m_rng{12345};
};

class OurPour {
public:
    OurPour() {
        const PhysicsMaterial surface{SURFACE_FRICTION, 0.0f, 0.0f};
        m_statics.Add({ColliderShape::Box(PAPER_HALF), surface}, PAPER_CENTER);
        m_statics.Add({ColliderShape::Box(TABLE_HALF), surface}, TABLE_CENTER);
    }

    void Frame(int frame, float height) {
        for (std::size_t i = m_bodies.Size(); i-- > 0;) {
            if (!m_settled[i]) continue;
            m_bodies.RemoveSwap(i);
            m_settled[i] = m_settled.back();
            m_settled.pop_back();
            ++m_frozen;
        }
        Spawn spawns[GRAINS_PER_FRAME];
        m_sequence.Next(frame, height, spawns);
        for (const Spawn& s : spawns) {
            BodyDef d;
            d.position = s.position;
            d.velocity.linear = Vec3(0.0f, -s.speed, 0.0f);
            d.collider = {ColliderShape::Sphere(s.radius), {GRAIN_FRICTION, 0.0f, GRAIN_ROLLING_FRICTION}};
            d.mass = PhysicsMass::FromShape(d.collider.shape, GRAIN_MASS);
            d.damping = {GRAIN_LINEAR_DAMPING, GRAIN_ANGULAR_DAMPING};
            m_bodies.Add(d);
            m_settled.push_back(0);
        }
        m_solver.Step(m_bodies.Columns(), m_statics, DT);
        const std::span<PhysicsVelocity> v = m_bodies.Velocities();
        for (std::size_t i = 0; i < v.size(); ++i) {
            m_settled[i] = InRestBox(v[i].linear) ? 1 : 0;
        }
    }

    std::size_t Flying() const { return m_bodies.Size(); }
    std::size_t Frozen() const { return m_frozen; }
    const StepStats& Stats() const { return m_solver.LastStats(); }

private:
    StaticColliderSet m_statics;
    DynamicBodyBuffer m_bodies;
    DynamicBodySolver m_solver;
    std::vector<std::uint8_t> m_settled;
    SpawnSequence m_sequence;
    std::size_t m_frozen = 0;
};

// The same pour with grains as entities of a world, stepped by its PhysicsStepSystem: spawned
// 30 a frame from a template in one batch, flagged by the rest test, and stripped of their body
// in one batch at the start of the next frame, as the game does. Optionally with 50,000 frozen
// grains (no body) lying in the world from the start.
template <bool WITH_FROZEN>
class EntityPour {
public:
    EntityPour() {
        Time::Reset();
        m_physics =
            &m_world.AddSystem<PhysicsStepSystem>({SystemPhase::SIMULATION, PhysicsStepSystem::ORDER});
        EntityStore& store = m_world.Store();
        const PhysicsMaterial surface{SURFACE_FRICTION, 0.0f, 0.0f};
        store.CreateEntityWith(Translation{PAPER_CENTER},
                               PhysicsCollider{ColliderShape::Box(PAPER_HALF), surface});
        store.CreateEntityWith(Translation{TABLE_CENTER},
                               PhysicsCollider{ColliderShape::Box(TABLE_HALF), surface});
        const ColliderShape shape = ColliderShape::Sphere(0.04f);
        m_template = store.CreatePrefab();
        store.AddComponent(m_template, Translation{});
        store.AddComponent(m_template, Rotation{});
        store.AddComponent(m_template, PhysicsVelocity{});
        store.AddComponent(m_template, PhysicsMass::FromShape(shape, GRAIN_MASS));
        store.AddComponent(m_template,
                           PhysicsCollider{shape, {GRAIN_FRICTION, 0.0f, GRAIN_ROLLING_FRICTION}});
        store.AddComponent(m_template, PhysicsGravityFactor{});
        store.AddComponent(m_template, PhysicsDamping{GRAIN_LINEAR_DAMPING, GRAIN_ANGULAR_DAMPING});
        store.AddComponent(m_template, PhysicsCustomTags{});
        if constexpr (WITH_FROZEN) {
            Rng rng(7);
            std::vector<Entity> frozen(FROZEN_GRAINS);
            store.CreateEntities(ComponentSet::Of<Translation, Rotation>(), frozen);
            for (Entity e : frozen) {
                store.SetComponent(e, Translation{{rng.Range(-5.0f, 5.0f), 0.79f, rng.Range(-7.5f, 7.5f)}});
            }
        }
        m_flying = &store.CreateQuery(QueryDesc().Read<PhysicsVelocity>());
    }

    void Frame(int frame, float height) {
        EntityStore& store = m_world.Store();
        store.RemoveComponents(m_settled, BODY);
        m_frozen += m_settled.size();
        Spawn spawns[GRAINS_PER_FRAME];
        m_sequence.Next(frame, height, spawns);
        Entity grains[GRAINS_PER_FRAME];
        store.Instantiate(m_template, grains);
        for (int i = 0; i < GRAINS_PER_FRAME; ++i) {
            const ColliderShape shape = ColliderShape::Sphere(spawns[i].radius);
            store.SetComponent(grains[i], Translation{spawns[i].position});
            store.SetComponent(grains[i], PhysicsVelocity{{0.0f, -spawns[i].speed, 0.0f}, Vec3(0.0f)});
            store.SetComponent(grains[i],
                               PhysicsCollider{shape, {GRAIN_FRICTION, 0.0f, GRAIN_ROLLING_FRICTION}});
            store.SetComponent(grains[i], PhysicsMass::FromShape(shape, GRAIN_MASS));
        }
        Time::BeginFrame(DT);
        m_world.Update(SystemPhase::SIMULATION);
        m_settled.clear();
        m_flyingCount = 0;
        m_flying->ForEach([&](Entity e, const PhysicsVelocity& v) {
            ++m_flyingCount;
            if (InRestBox(v.linear)) m_settled.push_back(e);
        });
    }

    std::size_t Flying() const { return m_flyingCount; }
    std::size_t Frozen() const { return m_frozen; }
    const StepStats& Stats() const { return m_physics->Solver().LastStats(); }

private:
    inline static const ComponentSet BODY =
        ComponentSet::Of<PhysicsVelocity, PhysicsMass, PhysicsCollider, PhysicsGravityFactor, PhysicsDamping,
                         PhysicsCustomTags>();
    World m_world{"pour"};
    PhysicsStepSystem* m_physics = nullptr;
    Entity m_template;
    EntityQuery* m_flying = nullptr;
    std::vector<Entity> m_settled;
    SpawnSequence m_sequence;
    std::size_t m_frozen = 0, m_flyingCount = 0;
};

#if GP_HAVE_BULLET
// The same pour in Bullet, in the same order: settled grains freeze, the new grains, the step.
class BulletSpoutPour {
public:
    void Frame(int frame, float height) {
        m_pour.FreezeSettled();
        Spawn spawns[GRAINS_PER_FRAME];
        m_sequence.Next(frame, height, spawns);
        GrainSpawn grains[GRAINS_PER_FRAME];
        for (int i = 0; i < GRAINS_PER_FRAME; ++i) {
            grains[i].position = spawns[i].position;
            grains[i].radius = spawns[i].radius;
            grains[i].speed = spawns[i].speed;
        }
        m_pour.Add(grains);
        m_pour.Step(DT);
    }
    std::size_t Flying() const { return m_pour.Flying(); }
    std::size_t Frozen() const { return m_pour.Frozen(); }

private:
    BulletPour m_pour;
    SpawnSequence m_sequence;
};
#endif

// Arguments: spout height (tenths of a unit), worker threads (0 = all).
template <class Pour>
void RunPour(benchmark::State& state) {
    const float height = static_cast<float>(state.range(0)) / 10.0f;
    const int threads =
        state.range(1) > 0 ? static_cast<int>(state.range(1)) : tbb::info::default_concurrency();
    tbb::global_control control(tbb::global_control::max_allowed_parallelism,
                                static_cast<std::size_t>(threads));
    auto pour = std::make_unique<Pour>();
    int frame = 0;
    for (; frame < WARM_UP_FRAMES; ++frame) pour->Frame(frame, height);
    double flying = 0, pairs = 0, statics = 0;
    for (auto _ : state) {
        pour->Frame(frame++, height);
        flying += static_cast<double>(pour->Flying());
        if constexpr (requires { pour->Stats(); }) {
            pairs += static_cast<double>(pour->Stats().pairContacts);
            statics += static_cast<double>(pour->Stats().staticContacts);
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["flying"] = flying / frames;
    if (pairs > 0) state.counters["pair_contacts"] = pairs / frames;
    if (statics > 0) state.counters["static_contacts"] = statics / frames;
    state.counters["threads"] = threads;
}

void PourArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"spout_dm", "threads"});
    for (int height : {40, 80}) {
        for (int threads : {1, 0}) b->Args({height, threads});
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(RunPour<OurPour>)->Name("Pour/ours")->Apply(PourArgs);
BENCHMARK(RunPour<EntityPour<false>>)->Name("Pour/entities")->Apply(PourArgs);
BENCHMARK(RunPour<EntityPour<true>>)->Name("Pour/entities_50k_frozen")->Apply(PourArgs);
#if GP_HAVE_BULLET
BENCHMARK(RunPour<BulletSpoutPour>)
    ->Name("Pour/bullet")
    ->Args({40, 1})
    ->Args({80, 1})
    ->ArgNames({"spout_dm", "threads"})
    ->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
