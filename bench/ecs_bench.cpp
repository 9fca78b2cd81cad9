// Entity world benchmarks: batch copies of a template, reading a column over 50,000 entities
// (a branch-free test on each value, like the rest test) next to a plain vector loop of the same
// data, and stripping seven components from 1,000
// entities in one batch next to doing it entity by entity.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/EntityStore.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/render/RenderMesh.h"

using namespace gp;

namespace {

// A grain's component set, with stand-ins of the physics body's sizes.
struct GrainTag {
    Entity source;
};
struct Status {
    int value = 0;
};
struct BodyVelocity {
    Vec3 linear{0.0f}, Angular{0.0f};
};
struct BodyMass {
    float inverseMass = 1;
    Vec3 inverseInertia{1.0f};
};
struct BodyGravity {
    float value = 1;
};
struct BodyDamping {
    float linear = 0.01f, Angular = 0.05f;
};
struct BodyCollider {
    int kind = 0;
    float radius = 0.04f;
    Vec3 halfExtents{0.0f};
    float friction = 0.5f, Restitution = 0;
};
struct BodyTags {
    std::uint8_t value = 0;
};

const ComponentSet BODY =
    ComponentSet::Of<BodyVelocity, BodyMass, BodyGravity, BodyDamping, BodyCollider, BodyTags, Status>();

Entity MakeGrainTemplate(EntityStore& s) {
    const Entity t =
        s.CreatePrefab(ComponentSet(BODY).Add<Translation>().Add<Rotation>().Add<LocalToWorld>());
    s.AddComponent(t, GrainTag{t});
    s.AddComponent(t, RenderMesh{nullptr, nullptr, 0});
    s.SetComponent(t, BodyVelocity{Vec3(0, -2, 0), Vec3(0.0f)});
    return t;
}

constexpr std::size_t POUR_CAP = 50010;

void InstantiateBatchOf30(benchmark::State& state) {
    EntityStore s;
    const Entity t = MakeGrainTemplate(s);
    std::vector<Entity> batch(30);
    for (auto _ : state) {
        s.Instantiate(t, batch);
        benchmark::DoNotOptimize(batch.data());
        if (s.EntityCount() >= POUR_CAP) {
            // The store fills up as a poured layer would, then starts again.
            state.PauseTiming();
            s.DestroyEntities(s.CreateQuery(QueryDesc().With<GrainTag>()));
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(InstantiateBatchOf30)->Name("Instantiate30/batch");

void InstantiateOneBy30(benchmark::State& state) {
    EntityStore s;
    const Entity t = MakeGrainTemplate(s);
    std::vector<Entity> batch(30);
    for (auto _ : state) {
        for (Entity& e : batch) e = s.Instantiate(t);
        benchmark::DoNotOptimize(batch.data());
        if (s.EntityCount() >= POUR_CAP) {
            state.PauseTiming();
            s.DestroyEntities(s.CreateQuery(QueryDesc().With<GrainTag>()));
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(InstantiateOneBy30)->Name("Instantiate30/one_by_one");

constexpr int ITERATED = 50000;

// The grain's full component set (about 80 entities a chunk), or Translation with a tag only
// (about 1,300 a chunk): the difference is the cost of starting on a new chunk.
struct IterationFixture {
    EntityStore store;
    EntityQuery* query;
    std::vector<Translation> plain;

    explicit IterationFixture(bool narrow) {
        const Entity t =
            narrow ? store.CreatePrefab(ComponentSet::Of<Translation, GrainTag>()) : MakeGrainTemplate(store);
        std::vector<Entity> es(ITERATED);
        store.Instantiate(t, es);
        plain.resize(ITERATED);
        for (int i = 0; i < ITERATED; ++i) {
            const Translation v{Vec3(float(i % 97), float(i % 13) * 0.5f, float(i % 7))};
            store.SetComponent(es[i], v);
            plain[i] = v;
        }
        query = &store.CreateQuery(QueryDesc().Read<Translation>().With<GrainTag>());
    }
};

// The same inner loop for both sides, so that the comparison is of the storage, not of codegen.
int CountLow(std::span<const Translation> values) {
    int low = 0;
    for (const Translation& t : values) low += t.value.y < 3.0f;
    return low;
}

IterationFixture& Fixture(bool narrow = false) {
    static IterationFixture grain(false);
    static IterationFixture plain(true);
    return narrow ? plain : grain;
}

void IterateChunks(benchmark::State& state) {
    EntityQuery& q = *Fixture(state.range(0) != 0).query;
    for (auto _ : state) {
        int low = 0;
        q.ForEachChunk([&](const ChunkView& c) { low += CountLow(c.Read<Translation>()); });
        benchmark::DoNotOptimize(low);
    }
    state.SetItemsProcessed(state.iterations() * ITERATED);
}
BENCHMARK(IterateChunks)->Name("Read50k/ecs_chunks")->Arg(0);
BENCHMARK(IterateChunks)->Name("Read50k/ecs_chunks_narrow")->Arg(1);

void IterateForEach(benchmark::State& state) {
    EntityQuery& q = *Fixture().query;
    for (auto _ : state) {
        int low = 0;
        q.ForEach([&](const Translation& t) { low += t.value.y < 3.0f; });
        benchmark::DoNotOptimize(low);
    }
    state.SetItemsProcessed(state.iterations() * ITERATED);
}
BENCHMARK(IterateForEach)->Name("Read50k/ecs_foreach");

void IterateVector(benchmark::State& state) {
    const std::vector<Translation>& v = Fixture().plain;
    for (auto _ : state) {
        int low = CountLow(v);
        benchmark::DoNotOptimize(low);
    }
    state.SetItemsProcessed(state.iterations() * ITERATED);
}
BENCHMARK(IterateVector)->Name("Read50k/std_vector");

constexpr int STRIPPED = 1000;

template <bool BATCH>
void RemoveSeven(benchmark::State& state) {
    EntityStore s;
    const Entity t = MakeGrainTemplate(s);
    std::vector<Entity> es(STRIPPED);
    for (auto _ : state) {
        state.PauseTiming();
        s.Instantiate(t, es);
        state.ResumeTiming();
        if constexpr (BATCH) {
            s.RemoveComponents(es, BODY);
        } else {
            for (const Entity e : es) {
                s.RemoveComponent<BodyMass>(e);
                s.RemoveComponent<BodyVelocity>(e);
                s.RemoveComponent<Status>(e);
                s.RemoveComponent<BodyGravity>(e);
                s.RemoveComponent<BodyDamping>(e);
                s.RemoveComponent<BodyCollider>(e);
                s.RemoveComponent<BodyTags>(e);
            }
        }
        state.PauseTiming();
        s.DestroyEntities(es);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * STRIPPED);
}
BENCHMARK(RemoveSeven<true>)->Name("Remove7From1000/batch");
BENCHMARK(RemoveSeven<false>)->Name("Remove7From1000/one_by_one");

}  // namespace

BENCHMARK_MAIN();
