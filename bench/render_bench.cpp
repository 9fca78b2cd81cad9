// Frame time of 50,000 glitter grains on the paper at 540 x 960 (Mesa's llvmpipe when there is no
// GPU): all grains in one instanced draw call, beside the same grains drawn one call each, and
// the same grains as entities, copied from the entity world's chunks into one instanced batch.
// The Gather benchmarks time only the filling of the queue (no drawing).
// --png=PATH writes the instanced frame, to look at.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/base/EngineSettings.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "engine/platform/Window.h"
#include "engine/render/CameraView.h"
#include "engine/render/EntityBatches.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderMesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "game/art/ArtTextures.h"

using namespace gp;

namespace {

constexpr int WIDTH = 540, HEIGHT = 960;
constexpr int GRAINS = 50000;

// With column vectors the rightmost factor acts first: the mesh is scaled, then turned, then
// moved, so the scale stays along the mesh's own axes and the position is not scaled.
Mat4 Trs(Vec3 p, Quat r, Vec3 s) {
    return glm::translate(Mat4(1), p) * glm::mat4_cast(r) * glm::scale(Mat4(1), s);
}

// Holds the camera, the materials and one set of grains stored twice, as an array and as entities
// with equal values, so every drawing mode shows the same picture and only the path to the queue
// differs. main builds it after the window has opened.
struct Scene {
    CameraView camera;
    std::shared_ptr<Material> table, paper, glue, pot, glitter;
    RenderMesh grainMesh;
    std::vector<InstanceData> grains;
    World world{"bench"};  // the same grains as entities

    Scene() {
        camera.position = {0, 10.5f, -5.5f};
        // The view is aimed at (0, 0, 0.8), the point over which the paper, the glue and the disc
        // of grains are all centred.
        camera.rotation = LookRotation(Vec3(0, 0, 0.8f) - camera.position);
        camera.fieldOfView = 50;
        camera.background = {0.55f, 0.78f, 0.86f, 1};
        table = Material::Create("Paper", "table");
        table->SetColor(Color(0.36f, 0.62f, 0.66f, 1));
        paper = Material::Create("Paper", "paper");
        paper->SetColor(Color(0.97f, 0.96f, 0.93f, 1));
        glue = Material::Create("Paper", "glue");
        glue->SetColor(Color(0.75f, 0.8682f, 1, 0.8f));
        glue->SetBlendMode(BlendMode::ALPHA);
        glue->EnableKeyword("_NORMALMAP");
        glue->SetTexture("_BumpMap", ArtTextures::GlueNormalMap());
        pot = Material::Create("Pot", "pot");
        pot->SetColor("_Tint", Color(0.95f, 0.35f, 0.6f, 1));
        pot->SetColor("_TopColor", Color(1, 0.6f, 0.8f, 1));
        pot->SetFloat("_FillAmount", 0.6f);
        glitter = Material::Create("Glitter", "glitter");
        glitter->SetColor(Color(0.95f, 0.3f, 0.6f, 1));
        grainMesh = {MeshPrimitives::Flake(), glitter, 0};

        // Grains lying on the glue, each tilted a little and turned its own way.
        Rng rng(42);
        // The fixed seed repeats the same grains from run to run, so timings of one build compare
        // equal work.
        grains.resize(GRAINS);
        for (InstanceData& g : grains) {
            Vec3 p;
            // Points are drawn in a square and redrawn until they fall in the disc, which spreads
            // them evenly over it: the corner (2.4, 0, 2.4) has length about 3.39 and is rejected,
            // and roughly 79% of draws pass. The height stays 0 until after the loop so that the
            // test measures horizontal distance alone.
            do {
                p = {rng.Range(-2.4f, 2.4f), 0, rng.Range(-2.4f, 2.4f)};
            } while (glm::length(p) > 2.4f);
            p.y = 0.03f + rng.Range(0.0f, 0.02f);
            g.position = p + Vec3(0, 0, 0.8f);
            g.scale = Vec3(0.07f);
            // The first angle runs from 65 to 115 degrees, 25 either side of 90; the other two
            // cover a full turn.
            g.rotation =
                EulerDegrees(90 + rng.Range(-25.0f, 25.0f), rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f));
        }

        EntityStore& store = world.Store();
        const Entity t =
            store.CreatePrefab(ComponentSet::Of<Translation, Rotation, NonUniformScale, RenderMesh>());
        // Mesh and material are set on the prefab before it is instantiated, because the loop
        // below writes only position, rotation and scale to each entity.
        store.SetSharedComponent(t, grainMesh);
        std::vector<Entity> entities(GRAINS);
        store.Instantiate(t, entities);
        for (std::size_t i = 0; i < entities.size(); ++i) {
            store.SetComponent(entities[i], Translation{grains[i].position});
            store.SetComponent(entities[i], Rotation{grains[i].rotation});
            store.SetComponent(entities[i], NonUniformScale{grains[i].scale});
        }
    }

    enum class Grains { ARRAY, ENTITIES, ONE_CALL_EACH };

    // Clearing first lets one queue serve frame after frame without piling up draws. The four
    // surfaces are the same in every mode, so a difference in time comes from the grains. Paper at
    // 0.005, glue at 0.012 and grains from 0.03 up lie at separate heights, which keeps flat
    // surfaces from fighting over the same depth.
    void Fill(RenderQueue& queue, Grains mode) {
        queue.Clear();
        queue.Add(*MeshPrimitives::Box(), *table, Trs({0, -0.5f, 0}, Quat(1, 0, 0, 0), {30, 1, 40}));
        queue.Add(*MeshPrimitives::Plane(), *paper,
                  Trs({0, 0.005f, 0.8f}, Quat(1, 0, 0, 0), {0.62f, 1, 0.82f}));
        queue.Add(*MeshPrimitives::Cylinder(), *glue,
                  Trs({0, 0.012f, 0.8f}, Quat(1, 0, 0, 0), {5.2f, 0.005f, 5.2f}));
        queue.Add(*MeshPrimitives::Cylinder(), *pot,
                  Trs({1.9f, 2.2f, -1.6f}, EulerDegrees(-20, 0, 25), {1.35f, 1.1f, 1.35f}));
        AddGrains(queue, mode);
    }

    void AddGrains(RenderQueue& queue, Grains mode) {
        switch (mode) {
            case Grains::ARRAY: {
                // The queue hands back room for the whole batch and the grains are copied straight
                // into it, so the array must already hold InstanceData in the queue's own layout.
                auto batch = queue.AddInstanced(grainMesh, grains.size());
                std::memcpy(batch.data(), grains.data(), grains.size() * sizeof(InstanceData));
                break;
            }
            case Grains::ENTITIES:
                EntityBatches::AddToQueue(world.Store(), queue);
                break;
            case Grains::ONE_CALL_EACH:
                // This mode also pays on the CPU for building 50,000 matrices and queueing 50,000
                // entries, not just for the extra draw calls.
                for (const InstanceData& g : grains)
                    queue.Add(*grainMesh.mesh, *glitter, Trs(g.position, g.rotation, g.scale));
                break;
        }
    }
};

// Benchmark functions receive only their state, so the scene reaches them through this pointer. It
// does not own the scene; main sets it before any benchmark runs.
Scene* s_scene = nullptr;

void DrawFrame(Scene& scene, RenderQueue& queue, Scene::Grains mode) {
    scene.Fill(queue, mode);
    Renderer::BeginFrame(WIDTH, HEIGHT);
    Renderer::Render(scene.camera, queue, Renderer::FrameTarget());
    glFinish();  // llvmpipe renders on its own threads; count the frame only when it is done
}

// The queue lives outside the timed loop and is reused. Filling it is part of the measured time,
// and the draw call count is read once after the loop, not averaged.
void Frame(benchmark::State& state, Scene::Grains mode) {
    RenderQueue queue;
    for (auto _ : state) DrawFrame(*s_scene, queue, mode);
    state.counters["draw_calls"] = Renderer::Stats().drawCalls;
    state.counters["grains"] = GRAINS;
}

void BM_GrainsInstanced(benchmark::State& state) { Frame(state, Scene::Grains::ARRAY); }
void BM_GrainsFromEntityChunks(benchmark::State& state) { Frame(state, Scene::Grains::ENTITIES); }
void BM_GrainsOneDrawCallEach(benchmark::State& state) { Frame(state, Scene::Grains::ONE_CALL_EACH); }

// Calls AddGrains directly, leaving out the four surfaces that Fill adds, and keeps the result
// observable so the copying cannot be optimized away.
void Gather(benchmark::State& state, Scene::Grains mode) {
    RenderQueue queue;
    for (auto _ : state) {
        queue.Clear();
        s_scene->AddGrains(queue, mode);
        benchmark::DoNotOptimize(queue.Instances().data());
    }
    state.SetItemsProcessed(state.iterations() * GRAINS);
}

void BM_GatherGrainsFromArray(benchmark::State& state) { Gather(state, Scene::Grains::ARRAY); }
void BM_GatherGrainsFromEntityChunks(benchmark::State& state) { Gather(state, Scene::Grains::ENTITIES); }

// Wall time is used for the drawing benchmarks because the main thread's CPU time would miss work
// done on the renderer's threads.
BENCHMARK(BM_GrainsInstanced)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GrainsFromEntityChunks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GrainsOneDrawCallEach)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GatherGrainsFromArray)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GatherGrainsFromEntityChunks)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const std::string png = gp::bench::TakePngOption(&argc, argv);
    benchmark::Initialize(&argc, argv);
    Log::SetMinimumLevel(LogLevel::WARNING);

    EngineSettings settings;
    settings.headless = true;
    settings.windowWidth = WIDTH;
    settings.windowHeight = HEIGHT;
    std::string error;
    // Two cases end here: the window fails to open, or it opens without graphics and leaves the
    // error text empty, which prints "rendering is off". Leaving now means no scene is built
    // without a context.
    if (!Window::Open(settings, &error) || !Window::HasGraphics()) {
        std::fprintf(stderr, "render_bench: no GL context: %s\n",
                     error.empty() ? "rendering is off" : error.c_str());
        return 2;
    }
    Scene scene;
    s_scene = &scene;
    if (!png.empty()) {
        RenderQueue queue;
        DrawFrame(scene, queue, Scene::Grains::ARRAY);
        // A failed save is only reported; the benchmarks still run and the exit code stays 0.
        if (!Renderer::SaveScreenshot(png, &error)) std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    s_scene = nullptr;
    Window::Close();
    return 0;
}
