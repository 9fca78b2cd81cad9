#include "engine/ecs/EcsModule.h"

#include "engine/base/EngineModule.h"
#include "engine/base/FrameStages.h"
#include "engine/ecs/World.h"

namespace gp {
namespace {

struct ModuleState {
    bool started = false;
    int initStage = 0;
    int simulationStage = 0;
    int endOfFrameStage = 0;
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

}  // namespace

void EcsModule::Start() {
    ModuleState& s = State();
    if (s.started) return;
    World::Default().AddRegisteredSystems();
    s.initStage = FrameStages::Add(FrameStage::ECS_INITIALIZATION,
                                   [] { World::Default().Update(SystemPhase::INITIALIZATION); });
    s.simulationStage = FrameStages::Add(FrameStage::ECS_SIMULATION,
                                         [] { World::Default().Update(SystemPhase::SIMULATION); });
    // Jobs may run on while the frame renders, but none outlives its frame: without this a loop
    // that schedules faster than a chain of dependent jobs runs would pile them up without end.
    s.endOfFrameStage = FrameStages::Add(
        FrameStage::END_OF_FRAME, [] { World::Default().CompleteAllJobs(); }, -200);
    s.started = true;
}

void EcsModule::Stop() {
    ModuleState& s = State();
    if (!s.started) return;
    FrameStages::Remove(s.initStage);
    FrameStages::Remove(s.simulationStage);
    FrameStages::Remove(s.endOfFrameStage);
    World::DestroyDefault();
    s = ModuleState{};
}

void EcsModule::RunPresentation() {
    if (State().started) World::Default().Update(SystemPhase::PRESENTATION);
}

GP_ENGINE_MODULE(
    "ecs", 100, [](const EngineSettings&) { EcsModule::Start(); }, [] { EcsModule::Stop(); });

}  // namespace gp
