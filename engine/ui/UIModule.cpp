// The UI engine module: pointer events on UI elements at the UI_EVENTS stage of every frame.
#include "engine/app/EngineModule.h"
#include "engine/app/FrameStages.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace gp::ui {
namespace {

int s_eventsStage = 0;

void Start(const EngineSettings&) {
    EventSystem::Reset();
    Text::ResetDefaultFont();
    Canvas::SetScreenSizeOverride(Vec2(0));
    s_eventsStage = FrameStages::Add(FrameStage::UI_EVENTS, [] { EventSystem::Process(); });
}

void Stop() {
    FrameStages::Remove(s_eventsStage);
    s_eventsStage = 0;
    EventSystem::Reset();
}

}  // namespace

GP_ENGINE_MODULE("ui", 200, Start, Stop);

}  // namespace gp::ui
