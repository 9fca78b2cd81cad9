#pragma once
// The physics step of the entity world: early in the simulation phase, fixed steps of 1/60 s
// (as many as the frame time has accumulated, at most MAX_STEPS a frame) over every entity with
// Translation and PhysicsVelocity, against the static colliders: entities that carry a
// PhysicsCollider and a Translation but no PhysicsVelocity. Bodies that lost their velocity cost
// the step nothing. Runs on the main thread; the solver spreads its own work over the workers and
// gives the same result whatever their number.
#include <vector>

#include "engine/ecs/System.h"
#include "engine/physics/BodyColumns.h"
#include "engine/physics/DynamicBodySolver.h"
#include "engine/physics/StaticColliderSet.h"

namespace gp {

class EntityQuery;

class PhysicsStepSystem : public System {
public:
    static constexpr int ORDER = -1000;  // before the game's systems read this frame's bodies
    static constexpr int MAX_STEPS = 3;  // a long frame drops the rest instead of spiralling

    DynamicBodySolver& Solver() { return m_solver; }
    const StaticColliderSet& Statics() const { return m_statics; }
    int StepsLastFrame() const { return m_stepsLastFrame; }

    // One step of `dt` seconds now, whatever the frame time (tools, tests).
    void StepOnce(float dt);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void GatherStatics();
    void GatherBodies();

    EntityQuery* m_bodies = nullptr;
    EntityQuery* m_staticQuery = nullptr;
    DynamicBodySolver m_solver;
    StaticColliderSet m_statics;
    std::vector<BodyColumns> m_runs;
    float m_accumulated = 0.0f;  // seconds of frame time not yet stepped
    int m_stepsLastFrame = 0;
};

}  // namespace gp
