// The render engine module: steps the particle systems after the behaviours' LateUpdate; runs the
// entity world's presentation phase every tick; at the RENDER stage draws the frame (the scene
// pass, with the entity world's batches and the stamp surfaces, then the other frame passes);
// writes the frames --screenshot-at names, and the last frame to --screenshot when the run ends.
#include <filesystem>

#include "engine/base/AppEvents.h"
#include "engine/base/EngineModule.h"
#include "engine/base/EngineSettings.h"
#include "engine/base/FrameStages.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/ecs/EcsModule.h"
#include "engine/ecs/World.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Window.h"
#include "engine/render/EntityBatches.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScenePass.h"
#include "engine/render/Shader.h"
#include "engine/render/StampSurface.h"
#include "engine/scene/Assets.h"

namespace gp {
namespace {

int s_particleStageId = 0;
int s_presentationStageId = 0;
int s_renderStageId = 0;
long long s_lastDrawnTick = 0;
int s_scenePassId = 0;
int s_entitySourceId = 0;
int s_stampSourceId = 0;
std::filesystem::path s_screenshotPath;
EngineSettings s_settings;

// The frames are counted in ticks; a displayed frame shows its last tick, so a tick that was
// not drawn by itself is taken in the drawn frame that contains it.
void SaveScreenshotsOfFrame() {
    const long long tick = Time::FrameCount();
    for (long long frame : s_settings.screenshotFrames) {
        if (frame <= s_lastDrawnTick || frame > tick) continue;
        const std::filesystem::path path = s_settings.ScreenshotPathForFrame(frame);
        std::string error;
        if (Renderer::SaveScreenshot(path, &error)) {
            Log::Info(Str("screenshot of frame ", frame, " written to ", path.string()));
        } else {
            Log::Error(Str("no screenshot of frame ", frame, " written to ", path.string(), ": ", error));
            AppEvents::ReportOutputFailure();
        }
    }
}

// Frames asked for with --screenshot-at that the run never drew (it ended first), in one line.
void ReportFramesNotReached() {
    std::string missing;
    int count = 0;
    for (long long f : s_settings.screenshotFrames) {
        if (f <= s_lastDrawnTick) continue;
        missing += (count++ ? ", " : "") + std::to_string(f);
    }
    if (count == 0) return;
    Log::Error(Str("no screenshot of frame", count == 1 ? " " : "s ", missing, ": the run ended at frame ",
                   Time::FrameCount()));
    AppEvents::ReportOutputFailure();
}

void Start(const EngineSettings& settings) {
    // The engine has chosen the assets folder by now.
    Shader::SetDirectory((Assets::Root().empty() ? Paths::FindAssetsDirectory() : Assets::Root()) /
                         "shaders");
    s_screenshotPath = settings.screenshotPath;
    s_settings = settings;
    // After LateUpdate (order -100), so that what the behaviours started this frame is drawn.
    s_particleStageId = FrameStages::Add(
        FrameStage::LATE_UPDATE, [] { ParticleSystem::SimulateAll(Time::DeltaTime()); }, 100);
    s_scenePassId = Renderer::AddFramePass(Renderer::SCENE_PASS_ORDER, ScenePass::Render);
    s_entitySourceId = ScenePass::AddBatchSource([](RenderQueue& queue) {
        if (World::HasDefault()) EntityBatches::AddToQueue(World::Default().Store(), queue);
    });
    s_stampSourceId = ScenePass::AddBatchSource(StampSurface::AddAllToQueue);
    s_lastDrawnTick = 0;
    // Every tick, drawn or not, and with rendering off too: the phase's systems change the entity
    // world (which grains are stamped), and that must not depend on how often frames are drawn.
    s_presentationStageId = FrameStages::Add(FrameStage::PRESENTATION, [] { EcsModule::RunPresentation(); });
    s_renderStageId = FrameStages::Add(FrameStage::RENDER, [] {
        if (!Window::HasGraphics()) return;
        Renderer::SetTime(float(Time::TimeSinceStart()));
        Renderer::RenderFrame();
        if (!s_settings.screenshotFrames.empty()) SaveScreenshotsOfFrame();
        s_lastDrawnTick = Time::FrameCount();
    });
}

void Stop() {
    FrameStages::Remove(s_particleStageId);
    FrameStages::Remove(s_presentationStageId);
    FrameStages::Remove(s_renderStageId);
    Renderer::RemoveFramePass(s_scenePassId);
    ScenePass::RemoveBatchSource(s_entitySourceId);
    ScenePass::RemoveBatchSource(s_stampSourceId);
    s_particleStageId = s_presentationStageId = s_renderStageId = 0;
    s_scenePassId = s_entitySourceId = s_stampSourceId = 0;
    ReportFramesNotReached();
    if (!s_screenshotPath.empty()) {
        std::string error;
        if (Renderer::SaveScreenshot(s_screenshotPath, &error)) {
            Log::Info(Str("screenshot written to ", s_screenshotPath.string()));
        } else {
            Log::Error(Str("no screenshot written to ", s_screenshotPath.string(), ": ", error));
            AppEvents::ReportOutputFailure();
        }
    }
    Shader::ClearCache();
}

}  // namespace

GP_ENGINE_MODULE("render", 100, Start, Stop);

}  // namespace gp
