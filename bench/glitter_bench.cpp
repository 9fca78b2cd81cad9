// The glitter frame: the spawning, rest test, freezing, lift, shake-off and clean-up systems and
// the entity physics step, on the glitter test scene with the pot on its raster path.
//
//   PourLayer/ours      a whole layer: 1,667 frames of 30 grains (threads: 1, or all)
//   PourLayer/bullet    the same spawn sequence, scene boxes and freeze rule stepped by Bullet 3
//   Lift                the lift job over 50,000 landed grains (threads: 1, 2, 4, ..., all)
//   Memcpy              the bytes the lift job reads and writes, copied on one core
//   ShakeOff            50,000 loose grains
//   FrozenGrains        600 frames of pouring with 50,000 grains already on the paper, or none; the
//                       same flying grains in both (frozen grains take no part in the physics).
//                       transforms:1 adds the engine's transform system to the frame.
//
// Compare pairs side by side: --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/info.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/TransformSystem.h"
#include "engine/render/RenderMesh.h"
#include "game/art/ArtLayer.h"
#include "game/flow/GameplayEvents.h"
#include "game/glitter/LiftWithPaperSystem.h"
#include "game/glitter/ShakeOffPaperSystem.h"
#include "tools/glitter_sim/GlitterScenario.h"

#if GP_HAVE_BULLET
#include "bench/support/BulletPour.h"
#endif

namespace {

using namespace glitter_scenario;

constexpr std::uint64_t SEED = 1;
constexpr int GRAINS = 50000;
constexpr float DTF = static_cast<float>(DT);

int Threads(const benchmark::State& state, int arg) {
    return state.range(arg) > 0 ? static_cast<int>(state.range(arg)) : tbb::info::default_concurrency();
}

// A started engine on the glitter test scene with pot 0 pouring; Step runs one glitter frame.
class GlitterRun {
public:
    explicit GlitterRun(bool withTransforms = false) {
        m_dataDir = std::filesystem::temp_directory_path() /
                    ("glitter_bench-" + std::to_string(std::random_device{}()));
        gp::EngineSettings settings;
        settings.headless = true;
        settings.dataDir = m_dataDir;
        settings.firstScene = SCENE;
        settings.seed = SEED;
        settings.fixedDt = DT;
        std::string error;
        if (!gp::Engine::Start(settings, &error)) throw std::runtime_error(error);
        gp::Engine::RunFrame(DT);
        m_level = FindLevel();
        GameplayEvents::SendFadeInArtLayerEvent(0);
        m_pot = m_level->GetGlitterPot(0);
        SetPouring(m_pot, true);
        // The transform system prepares drawing; it is not part of the glitter frame.
        gp::World::Default().GetSystem<gp::TransformSystem>()->SetEnabled(withTransforms);
    }
    ~GlitterRun() {
        gp::Engine::Stop();
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }

    void Step() {
        m_pot->GetTransform()->SetPosition(PotOnRaster(m_frame++));
        gp::Time::BeginFrame(DT);
        gp::World& world = gp::World::Default();
        world.Update(gp::SystemPhase::INITIALIZATION);
        world.Update(gp::SystemPhase::SIMULATION);
        world.CompleteAllJobs();
    }
    std::size_t Flying() {
        return gp::World::Default().Store().CreateQuery(gp::QueryDesc().With<PhysicsStatus>()).Count();
    }
    std::size_t Landed() {
        return gp::World::Default().Store().CreateQuery(gp::QueryDesc().With<LandedGlitterData>()).Count();
    }

private:
    std::filesystem::path m_dataDir;
    Level* m_level = nullptr;
    GlitterPot* m_pot = nullptr;
    int m_frame = 0;
};

void PourLayerOurs(benchmark::State& state) {
    tbb::global_control control(tbb::global_control::max_allowed_parallelism,
                                static_cast<std::size_t>(Threads(state, 0)));
    double flying = 0, landed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<GlitterRun>();
        state.ResumeTiming();
        for (int f = 0; f < POUR_FRAMES; ++f) {
            run->Step();
            state.PauseTiming();
            flying += static_cast<double>(run->Flying());
            state.ResumeTiming();
        }
        state.PauseTiming();
        landed += static_cast<double>(run->Landed());
        run.reset();
        state.ResumeTiming();
    }
    state.counters["flying"] = flying / (static_cast<double>(state.iterations()) * POUR_FRAMES);
    state.counters["landed"] = landed / static_cast<double>(state.iterations());
    state.counters["threads"] = Threads(state, 0);
}

#if GP_HAVE_BULLET
// The same grains in Bullet: the templates' radii, speeds and bodies, the same draws from the same
// seed (template, offset in the unit sphere, three Euler angles), the scene's paper and table, and
// the game's frame order: settled grains freeze, the step, then the new grains.
class BulletLayer {
public:
    BulletLayer() { m_rng.Seed(SEED); }

    void Frame(int frame) {
        m_pour.FreezeSettled();
        m_pour.Step(DTF);
        const gp::Vec3 spout = PotOnRaster(frame) + gp::Vec3(0.0f, -0.5f, 0.0f);
        const Grain& grain = GRAIN_TYPES[m_rng.Range(0, 3)];
        gp::bench::GrainSpawn spawns[30];
        for (gp::bench::GrainSpawn& s : spawns) {
            s.position = spout + m_rng.InsideUnitSphere();
            const float a = m_rng.Range(0.0f, 360.0f), b = m_rng.Range(0.0f, 360.0f),
                        c = m_rng.Range(0.0f, 360.0f);
            s.rotation = gp::EulerDegrees(a, b, c);
            s.radius = grain.radius;
            s.speed = grain.speed;
        }
        m_pour.Add(spawns);
    }
    std::size_t Flying() const { return m_pour.Flying(); }
    std::size_t Landed() const { return m_pour.Landed(); }

private:
    struct Grain {
        float radius, speed;
    };
    static constexpr Grain GRAIN_TYPES[3] = {{0.03f, 2.5f}, {0.04f, 3.0f}, {0.05f, 3.5f}};

    gp::bench::BulletPour m_pour;
    gp::Rng m_rng;
};

void PourLayerBullet(benchmark::State& state) {
    double flying = 0, landed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pour = std::make_unique<BulletLayer>();
        state.ResumeTiming();
        for (int f = 0; f < POUR_FRAMES; ++f) {
            pour->Frame(f);
            flying += static_cast<double>(pour->Flying());
        }
        state.PauseTiming();
        landed += static_cast<double>(pour->Landed());
        pour.reset();
        state.ResumeTiming();
    }
    state.counters["flying"] = flying / (static_cast<double>(state.iterations()) * POUR_FRAMES);
    state.counters["landed"] = landed / static_cast<double>(state.iterations());
}
#endif

// A level whose layer is complete, with a flat paper layer, and a world of its own holding one
// system and 50,000 grains of the archetype a landed (or loose) grain has in the game.
class GrainWorld {
public:
    explicit GrainWorld(bool loose) : m_run() {
        Level* level = FindLevel();
        SetLayerCompleted(level, true);
        gp::EntityStore& store = m_world.Store();
        gp::ComponentSet types =
            gp::ComponentSet::Of<GlitterTag, gp::Translation, gp::Rotation, gp::NonUniformScale,
                                 gp::LocalToWorld, gp::RenderMesh>();
        if (loose) {
            types.Add<ReadyToShakeTag>();
        } else {
            types.Add<LandedGlitterData>();
        }
        std::vector<gp::Entity> grains(GRAINS);
        store.CreateEntities(types, grains);
        gp::Rng rng(SEED);
        for (const gp::Entity e : grains) {
            const gp::Vec3 p(rng.Range(-5.0f, 5.0f), loose ? 1.0e5f : 0.8f, rng.Range(-7.5f, 7.5f));
            store.SetComponent(e, gp::Translation{p});
            if (!loose)
                store.SetComponent(
                    e, LandedGlitterData{p - gp::Vec3(0, 0.75f, 0), {1, 0, 0, 0}, gp::Vec3(0.0f)});
        }
        if (loose) {
            m_world.AddSystem<ShakeOffPaperSystem>({gp::SystemPhase::SIMULATION});
        } else {
            m_world.AddSystem<LiftWithPaperSystem>({gp::SystemPhase::SIMULATION});
        }
    }
    void Update() {
        m_world.Update(gp::SystemPhase::SIMULATION);
        m_world.CompleteAllJobs();
    }
    gp::World& World() { return m_world; }

private:
    GlitterRun m_run;  // the engine and the level
    gp::World m_world;
};

void Lift(benchmark::State& state) {
    tbb::global_control control(tbb::global_control::max_allowed_parallelism,
                                static_cast<std::size_t>(Threads(state, 0)));
    GrainWorld grains(false);
    for (auto _ : state) grains.Update();
    state.counters["threads"] = Threads(state, 0);
    state.SetItemsProcessed(state.iterations() * GRAINS);
}

// What the lift job touches per grain: its LandedGlitterData read and its Translation written.
void Memcpy(benchmark::State& state) {
    const std::size_t bytes = GRAINS * (sizeof(LandedGlitterData) + sizeof(gp::Translation));
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * GRAINS);
}

void ShakeOff(benchmark::State& state) {
    GrainWorld grains(true);
    for (auto _ : state) grains.Update();
    state.SetItemsProcessed(state.iterations() * GRAINS);
}

// Arguments: grains on the paper (0 or all of a poured layer), transform system in the frame,
// worker threads (0 = all).
void FrozenGrains(benchmark::State& state) {
    tbb::global_control control(tbb::global_control::max_allowed_parallelism,
                                static_cast<std::size_t>(Threads(state, 2)));
    GlitterRun run(state.range(1) != 0);
    for (int f = 0; f < POUR_FRAMES; ++f) run.Step();
    if (state.range(0) == 0) {
        gp::EntityStore& store = gp::World::Default().Store();
        store.DestroyEntities(store.CreateQuery(gp::QueryDesc().With<LandedGlitterData>()));
    }
    // Both variants go on from here with the same grains in the air and the same draws.
    SpawnSystem()->spawned = 0;
    gp::Random::InitState(SEED + 1);
    const std::size_t landedBefore = run.Landed();
    double flying = 0;
    int frames = 0;
    for (auto _ : state) {
        run.Step();
        state.PauseTiming();
        flying += static_cast<double>(run.Flying());
        ++frames;
        state.ResumeTiming();
    }
    state.counters["landed_at_start"] = static_cast<double>(landedBefore);
    state.counters["flying"] = flying / frames;
    state.counters["threads"] = Threads(state, 2);
}

}  // namespace

BENCHMARK(PourLayerOurs)
    ->Name("PourLayer/ours")
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
#if GP_HAVE_BULLET
BENCHMARK(PourLayerBullet)->Name("PourLayer/bullet")->Iterations(2)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(Lift)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(ShakeOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrozenGrains)
    ->ArgNames({"landed", "transforms", "threads"})
    ->ArgsProduct({{1, 0}, {0, 1}, {1, 0}})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
