// The UI engine module: pointer events on UI elements at the UI_EVENTS stage of every frame, and
// the canvases drawn over the frame after the scene.
#include "engine/base/EngineModule.h"
#include "engine/base/FrameStages.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"

namespace gp::ui {
namespace {

int s_eventsStage = 0;
int s_framePass = 0;

void Start(const EngineSettings&) {
    EventSystem::Reset();
    Text::ResetDefaultFont();
    Canvas::SetScreenSizeOverride(Vec2(0));
    s_eventsStage = FrameStages::Add(FrameStage::UI_EVENTS, [] { EventSystem::Process(); });
    s_framePass = Renderer::AddFramePass(UIRenderer::FRAME_PASS_ORDER, UIRenderer::Draw);
}

void Stop() {
    FrameStages::Remove(s_eventsStage);
    s_eventsStage = 0;
    Renderer::RemoveFramePass(s_framePass);
    s_framePass = 0;
    UIRenderer::Release();
    EventSystem::Reset();
}

}  // namespace

GP_ENGINE_MODULE("ui", 200, Start, Stop);

}  // namespace gp::ui
