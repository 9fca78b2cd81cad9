// The whole engine frame of the gameplay as the program runs it (behaviours, glitter systems,
// physics, the scene and the screen drawn, on Mesa's llvmpipe when there is no GPU), on the game's
// own scenes: Main (camera, sun, table, the gameplay screen) and the first level it loads, whose
// paper, outline and glue-look layer lie on its tablecloth, with its first pot pouring along the
// raster path over the paper. Each case at 540 x 960 and at 1080 x 2340:
//
//   empty                   only the table and the paper (outline, layers, hands, pots, brush and
//                           screen switched off)
//   pour/landed:0           the pot pours, about 750 grains in flight, no grain on the paper
//   pour/landed:N           the same with N grains landed on the paper before
//   .../every_grain         the landed grains drawn one by one instead of stamped on the paper
//   lifted/landed:N         the layer complete, the paper held up and swaying as in the hands, the
//                           grains riding it
//   restamp/landed:N        a grain shaken loose every frame, so the stamp is made again each frame
//
// Grains that settle are taken away between frames (not timed), so the landed count stays what
// the case says and every frame does the same work. Beside Google Benchmark's wall time each case
// reports cpu_ms, the CPU time of the whole process (all threads: the job workers and the
// software renderer's threads) per frame from getrusage. After the runs a table gives the median
// of each case's figures and the ratios the frame is held to.
//
// --png=PREFIX writes each case's last frame to PREFIX<case>.png, to look at; --frames=N measures N
// frames a case (for a profiler, so that the set-up is small beside them). Each case runs a fixed
// number of frames, so that every run is one measured run (its set-up is not). Compare side by
// side: --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/app/Engine.h"
#include "engine/base/FrameStages.h"
#include "engine/base/Time.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/Stamped.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRuntime.h"
#include "engine/scene/Transform.h"
#include "game/art/ArtLayer.h"
#include "game/glitter/StampLandedGlitterSystem.h"
#include "tools/glitter_sim/GlitterScenario.h"

namespace {

using namespace glitter_scenario;

constexpr const char* FIRST_SCENE = "Main";
constexpr int READY_FRAMES = 3000;  // at most, until the first pot is ready to pour
constexpr int LANDED = 50000;
constexpr int WARM_UP_FRAMES = 40;

struct Resolution {
    int width, height;
    const char* name;
};
constexpr Resolution RESOLUTIONS[] = {{540, 960, "540x960"}, {1080, 2340, "1080x2340"}};

enum class Kind { EMPTY, POUR, LIFTED, RESTAMP };

struct Case {
    Kind kind;
    bool landed;
    bool everyGrain;

    std::string Name() const {
        std::string n = kind == Kind::EMPTY    ? "empty"
                        : kind == Kind::POUR   ? "pour"
                        : kind == Kind::LIFTED ? "lifted"
                                               : "restamp";
        if (kind != Kind::EMPTY) n += "/landed:" + std::to_string(landed ? LANDED : 0);
        if (everyGrain) n += "/every_grain";
        return n;
    }
};
const Case CASES[] = {
    {Kind::EMPTY, false, false},  {Kind::POUR, false, false},  {Kind::POUR, true, false},
    {Kind::POUR, true, true},     {Kind::LIFTED, true, false}, {Kind::LIFTED, true, true},
    {Kind::RESTAMP, true, false},
};

std::string s_levelScene;  // the level scene the cases ran on

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// One case on a started engine, brought to the state it measures.
class FrameRun {
public:
    FrameRun(const Resolution& res, const Case& c) : m_case(c) {
        m_dir = std::filesystem::temp_directory_path() / ("gp-frame-bench-" + std::to_string(::getpid()));
        gp::EngineSettings s;
        s.headless = true;
        s.renderHeadless = true;
        s.windowWidth = res.width;
        s.windowHeight = res.height;
        s.fixedDt = DT;
        s.seed = 1;
        s.dataDir = m_dir;
        s.assetsDir = std::filesystem::path(GP_SOURCE_DIR) / "assets";
        s.firstScene = FIRST_SCENE;
        gp::Log::SetMinimumLevel(gp::LogLevel::WARNING);
        std::string error;
        if (!gp::Engine::Start(s, &error) || !gp::Window::HasGraphics()) {
            throw std::runtime_error("no GL context: " +
                                     (error.empty() ? std::string("rendering is off") : error));
        }
        StampSystem()->SetStamping(!c.everyGrain);
        // The game starts, loads its level, paints the first layer's glue and brings the pot in;
        // not drawn, to be quick.
        for (int f = 0; !Ready(); ++f) {
            if (f == READY_FRAMES)
                throw std::runtime_error("the first pot of the first level did not become ready");
            UndrawnFrame();
        }
        s_levelScene = m_level->GetGameObject()->GetScene() ? m_level->GetGameObject()->GetScene()->GetName()
                                                            : std::string("?");
        m_paper = m_level->GetArtLayer()->GetTransform();
        if (c.kind == Kind::EMPTY) {
            for (const char* path : {"Paper/Outline", "Paper/ArtPiece", "Paper/Hands", "GlitterPot0",
                                     "GlitterPot1", "GlitterPot2", "Paintbrush"}) {
                Find(m_level->GetTransform(), path)->SetActive(false);
            }
            FindRoot("Canvas")->SetActive(false);
        } else {
            SetPouring(m_pot, true);
        }
        if (c.landed) {
            // The glitter systems alone, as a whole layer is poured; the grains land as in play.
            gp::World& world = gp::World::Default();
            for (int f = 0; Count(gp::QueryDesc().With<LandedGlitterData>()) < std::size_t(LANDED); ++f) {
                if (f >= POUR_FRAMES) SpawnSystem()->spawned = 0;
                MovePot();
                gp::Time::BeginFrame(DT);
                world.Update(gp::SystemPhase::INITIALIZATION);
                world.Update(gp::SystemPhase::SIMULATION);
                world.CompleteAllJobs();
            }
            // Back to where the pot starts without landed grains, so that both cases pour the same
            // stream at the same place and differ only in what has landed.
            m_potFrame = 0;
        }
        if (c.kind == Kind::LIFTED) {
            SetLayerCompleted(m_level, true);
            SetPouring(m_pot, false);
        }
        for (int i = 0; i < WARM_UP_FRAMES; ++i) {
            Prepare();
            Frame();
        }
    }
    ~FrameRun() {
        gp::Engine::Quit();
        gp::Engine::Stop();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // Between frames, not timed.
    void Prepare() {
        gp::EntityStore& store = gp::World::Default().Store();
        if (m_case.kind != Kind::EMPTY) SpawnSystem()->spawned = 0;  // never runs dry
        std::vector<gp::Entity> settled;
        store.CreateQuery(gp::QueryDesc().Read<PhysicsStatus>())
            .ForEach([&](gp::Entity e, const PhysicsStatus& s) {
                if (s.Value == PhysicsStatus::SETTLED) settled.push_back(e);
            });
        store.DestroyEntities(settled);
        if (m_case.kind == Kind::POUR || m_case.kind == Kind::RESTAMP) MovePot();
        if (m_case.kind == Kind::LIFTED) {
            // Held up and swaying, as the hands hold it for the taps.
            const float t = float(m_frame++) * float(DT);
            m_paper->SetLocalPosition({0, 1.5f - 0.2f * std::abs(std::sin(6 * t)), 1.4f});
            m_paper->SetLocalEulerAngles({16 + 5 * std::sin(6 * t), 180, 4 * std::sin(9 * t)});
        }
        if (m_case.kind == Kind::RESTAMP) {
            std::vector<gp::Entity> one =
                store.CreateQuery(gp::QueryDesc().With<gp::Stamped, LandedGlitterData>()).ToEntityArray();
            one.resize(std::min<std::size_t>(one.size(), 1));
            store.AddComponent<ReadyToShakeTag>(one);
            store.RemoveComponent<LandedGlitterData>(one);
        }
    }

    void Frame() {
        gp::Engine::RunFrame(DT);
        glFinish();  // llvmpipe draws on its own threads; the frame counts once it is done
    }

    std::size_t Count(const gp::QueryDesc& desc) {
        return gp::World::Default().Store().CreateQuery(desc).Count();
    }

private:
    static StampLandedGlitterSystem* StampSystem() {
        return gp::World::Default().GetSystem<StampLandedGlitterSystem>();
    }
    static gp::GameObject* Find(gp::Transform* from, const char* path) {
        if (gp::Transform* t = from->Find(path)) return t->GetGameObject();
        throw std::runtime_error(std::string("no object ") + path);
    }
    static gp::GameObject* FindRoot(const char* name) {
        for (const auto& scene : gp::SceneRuntime::Scenes()) {
            for (gp::GameObject* root : scene->GetRootGameObjects()) {
                if (root->GetName() == name) return root;
            }
        }
        throw std::runtime_error(std::string("no object ") + name);
    }
    bool Ready() {
        m_level = FindLevel();
        m_pot = m_level ? m_level->GetGlitterPot(0) : nullptr;
        return m_pot && GetField<bool>(m_pot, "m_canDrag");
    }
    // Every stage of a frame but drawing.
    static void UndrawnFrame() {
        gp::Time::BeginFrame(DT);
        for (int stage = 0; stage < int(gp::FrameStage::COUNT); ++stage) {
            if (stage != int(gp::FrameStage::RENDER)) gp::FrameStages::Run(gp::FrameStage(stage));
        }
    }
    void MovePot() { m_pot->GetTransform()->SetPosition(PotOnRaster(m_potFrame++)); }

    Case m_case;
    std::filesystem::path m_dir;
    Level* m_level = nullptr;
    GlitterPot* m_pot = nullptr;
    gp::Transform* m_paper = nullptr;
    int m_potFrame = 0;
    int m_frame = 0;
};

struct Figures {
    std::vector<double> wallMs, cpuMs;
};
std::map<std::pair<int, int>, Figures> s_figures;  // (resolution, case) -> one entry per run
std::string s_pngPrefix;

void Measure(benchmark::State& state, int resolution, int caseIndex) {
    const Resolution& res = RESOLUTIONS[resolution];
    const Case& c = CASES[caseIndex];
    FrameRun run(res, c);
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.Prepare();
        state.ResumeTiming();
        const auto w0 = std::chrono::steady_clock::now();
        const double c0 = ProcessCpuSeconds();
        run.Frame();
        cpu += ProcessCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["draw_calls"] = gp::Renderer::Stats().drawCalls;
    state.counters["flying"] = double(run.Count(gp::QueryDesc().With<PhysicsStatus>()));
    state.counters["landed"] = double(run.Count(gp::QueryDesc().With<LandedGlitterData>()));
    Figures& f = s_figures[{resolution, caseIndex}];
    f.wallMs.push_back(wall / n * 1e3);
    f.cpuMs.push_back(cpu / n * 1e3);
    if (!s_pngPrefix.empty()) {
        std::string name = std::string(res.name) + "-" + c.Name();
        std::replace(name.begin(), name.end(), '/', '-');
        std::replace(name.begin(), name.end(), ':', '-');
        std::string error;
        if (!gp::Renderer::SaveScreenshot(s_pngPrefix + name + ".png", &error)) {
            std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
        }
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void PrintTable() {
    if (s_figures.empty()) return;
    std::printf(
        "\nframe_bench: scenes %s and %s; milliseconds per frame, medians over the runs; ratios to "
        "the empty scene and to pour/landed:0\n\n",
        FIRST_SCENE, s_levelScene.c_str());
    std::printf("%-10s %-32s %8s %8s %10s %10s %10s %10s\n", "screen", "case", "wall", "cpu", "wall/empty",
                "cpu/empty", "wall/pour", "cpu/pour");
    for (int r = 0; r < int(std::size(RESOLUTIONS)); ++r) {
        const auto at = [&](int c, bool cpu) {
            auto it = s_figures.find({r, c});
            return it == s_figures.end() ? NAN : Median(cpu ? it->second.cpuMs : it->second.wallMs);
        };
        for (int c = 0; c < int(std::size(CASES)); ++c) {
            if (!s_figures.count({r, c})) continue;
            const double w = at(c, false), u = at(c, true);
            std::printf("%-10s %-32s %8.2f %8.2f %10.2f %10.2f %10.2f %10.2f\n", RESOLUTIONS[r].name,
                        CASES[c].Name().c_str(), w, u, w / at(0, false), u / at(0, true), w / at(1, false),
                        u / at(1, true));
        }
    }
    std::printf(
        "\nheld to: pour/landed:%d <= 1.25 x pour/landed:0 (wall and cpu); pour/landed:%d <= 3 x "
        "empty at 540x960, and that ratio within 1.5 x of it at 1080x2340\n",
        LANDED, LANDED);
}

}  // namespace

int main(int argc, char** argv) {
    s_pngPrefix = gp::bench::TakePngOption(&argc, argv);
    int frames = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0) {
            frames = std::atoi(argv[i] + 9);
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    for (int r = 0; r < int(std::size(RESOLUTIONS)); ++r) {
        for (int c = 0; c < int(std::size(CASES)); ++c) {
            const std::string name = std::string("Frame/") + RESOLUTIONS[r].name + "/" + CASES[c].Name();
            benchmark::RegisterBenchmark(name.c_str(), [r, c](benchmark::State& s) { Measure(s, r, c); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(frames > 0                                              ? frames
                             : CASES[c].everyGrain || CASES[c].kind == Kind::RESTAMP ? 20
                                                                                     : 120);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
