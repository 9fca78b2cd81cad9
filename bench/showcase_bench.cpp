// Frame time of the showcase scene at 540 x 960 (Mesa's llvmpipe when there is no GPU), the whole
// engine frame as the program runs it (behaviours, UI, particles, the scene and the canvas drawn):
// its 50,000 grains as entities in one instanced draw call, beside the same frame with the same
// grains drawn one call each. The frame is the one the headless screenshot shows (the pop-up open).
// --png=PATH writes the instanced frame, to look at.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/app/Engine.h"
#include "engine/base/EngineSettings.h"
#include "engine/base/Log.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderMesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScenePass.h"
#include "engine/scene/Find.h"
#include "game/showcase/Showcase.h"

using namespace gp;

namespace {

constexpr int WIDTH = 540, HEIGHT = 960;
constexpr double DT = 1.0 / 60.0;

void RunFrame() {
    Engine::RunFrame(DT);
    glFinish();  // llvmpipe renders on its own threads; count the frame only when it is done
}

void Frame(benchmark::State& state) {
    for (auto _ : state) RunFrame();
    state.counters["draw_calls"] = Renderer::Stats().drawCalls;
    state.counters["instances"] = double(Renderer::Stats().instances);
}

void BM_ShowcaseGrainsInstanced(benchmark::State& state) { Frame(state); }

// The grains leave the entity batches (their render data is taken off) and come back as single
// queue items, one draw call each, with the same mesh, material and placement. Done once: the
// benchmark function runs several times, and this one is the last.
struct OneCallEach {
    RenderMesh renderMesh;
    std::vector<Mat4> models;
    int source = -1;

    void Switch() {
        if (source >= 0) return;
        EntityStore& store = World::Default().Store();
        const std::vector<Entity>& grains = FindObjectOfType<Showcase>()->GetGrains();
        renderMesh = store.GetSharedComponent<RenderMesh>(grains.front());
        for (const Entity e : grains) {
            models.push_back(glm::translate(Mat4(1), store.GetComponent<Translation>(e).value) *
                             glm::mat4_cast(store.GetComponent<Rotation>(e).value) *
                             glm::scale(Mat4(1), store.GetComponent<NonUniformScale>(e).value));
        }
        store.RemoveComponents(grains, ComponentSet::Of<RenderMesh>());
        source = ScenePass::AddBatchSource([this](RenderQueue& queue) {
            for (const Mat4& m : models)
                queue.Add(*renderMesh.mesh, *renderMesh.material, m, renderMesh.layer);
        });
    }
};
OneCallEach s_oneCallEach;

void BM_ShowcaseGrainsOneDrawCallEach(benchmark::State& state) {
    s_oneCallEach.Switch();
    Frame(state);
}

BENCHMARK(BM_ShowcaseGrainsInstanced)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ShowcaseGrainsOneDrawCallEach)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    const std::string png = gp::bench::TakePngOption(&argc, argv);
    benchmark::Initialize(&argc, argv);

    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("gp-showcase-bench-" + std::to_string(::getpid()));
    EngineSettings settings;
    settings.headless = true;
    settings.renderHeadless = true;
    settings.windowWidth = WIDTH;
    settings.windowHeight = HEIGHT;
    settings.fixedDt = DT;
    settings.seed = 1;
    settings.dataDir = data;
    settings.assetsDir = fs::path(GP_SOURCE_DIR) / "assets";
    settings.firstScene = "Showcase";
    std::string error;
    if (!Engine::Start(settings, &error) || !Window::HasGraphics()) {
        std::fprintf(stderr, "showcase_bench: no GL context: %s\n",
                     error.empty() ? "rendering is off" : error.c_str());
        return 2;
    }
    Log::SetMinimumLevel(LogLevel::WARNING);
    // Past the showcase's own tap on its button and the pop-up's intro: the screenshot's frame.
    for (int i = 0; i < 60; ++i) RunFrame();
    if (!FindObjectOfType<Showcase>()) {
        std::fprintf(stderr, "showcase_bench: the Showcase scene did not come up\n");
        return 2;
    }
    if (!png.empty() && !Renderer::SaveScreenshot(png, &error)) {
        std::fprintf(stderr, "showcase_bench: %s\n", error.c_str());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (s_oneCallEach.source >= 0) ScenePass::RemoveBatchSource(s_oneCallEach.source);
    Engine::Quit();
    Engine::Stop();
    std::error_code ec;
    fs::remove_all(data, ec);
    return 0;
}
