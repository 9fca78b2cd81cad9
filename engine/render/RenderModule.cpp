// The render engine module: draws every frame at the RENDER stage and writes the last frame to
// --screenshot when the run ends.
#include <filesystem>

#include "engine/app/EngineModule.h"
#include "engine/app/EngineSettings.h"
#include "engine/app/FrameStages.h"
#include "engine/app/Time.h"
#include "engine/base/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Assets.h"

namespace gp {
namespace {

int s_stageId = 0;
std::filesystem::path s_screenshotPath;

void Start(const EngineSettings& settings) {
    // The engine has chosen the assets folder by now.
    Shader::SetDirectory((Assets::Root().empty() ? Paths::FindAssetsDirectory() : Assets::Root()) /
                         "shaders");
    s_screenshotPath = settings.screenshotPath;
    s_stageId = FrameStages::Add(FrameStage::RENDER, [] {
        if (!Window::HasGraphics()) return;
        Renderer::SetTime(float(Time::TimeSinceStart()));
        Renderer::RenderFrame();
    });
}

void Stop() {
    FrameStages::Remove(s_stageId);
    s_stageId = 0;
    if (!s_screenshotPath.empty()) {
        std::string error;
        if (Renderer::SaveScreenshot(s_screenshotPath, &error)) {
            Log::Info(Str("screenshot written to ", s_screenshotPath.string()));
        } else {
            Log::Error(Str("no screenshot written to ", s_screenshotPath.string(), ": ", error));
        }
    }
    Shader::ClearCache();
}

}  // namespace

GP_ENGINE_MODULE("render", 100, Start, Stop);

}  // namespace gp
