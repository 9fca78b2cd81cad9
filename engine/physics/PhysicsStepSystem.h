#pragma once
// The physics step of the entity world, early in the simulation phase. Bodies are the entities
// with Translation and PhysicsVelocity (Rotation, PhysicsMass, PhysicsCollider, gravity factor
// and damping optional); an entity that lost its velocity is never looked at, so frozen grains
// cost nothing. Static colliders are the entities with a PhysicsCollider and a Translation but no
// velocity, plus whatever is registered in SceneColliders().
//
// The step runs as a job over the bodies' chunks, ordered by the world against every other job
// that touches the same components: the game's rest test, which reads PhysicsVelocity, runs after
// it; a job that moves bodies before it finishes first. Each update takes the frame's fixed steps
// of 1/60 s (Time::FixedStepsThisFrame, the same steps that object physics and its triggers took
// earlier in the frame), and the same inputs give the same positions whatever the number of
// worker threads.
#include <span>
#include <vector>

#include "engine/ecs/JobHandle.h"
#include "engine/ecs/System.h"
#include "engine/physics/BodyColumns.h"
#include "engine/physics/DynamicBodySolver.h"
#include "engine/physics/StaticColliderSet.h"

namespace gp {

class ChunkView;
class EntityQuery;

class PhysicsStepSystem : public System {
public:
    static constexpr int ORDER = -1000;  // before the game's systems read this frame's bodies

    DynamicBodySolver& Solver() { return m_solver; }
    // Colliders that do not live in the entity world (the scene's object colliders, tests). Change
    // them on the main thread only; the next step sees the change.
    StaticColliderSet& SceneColliders() { return m_sceneColliders; }
    // What the last step collided with; valid until the next update.
    std::span<const StaticCollider> StaticsLastStep() const { return m_statics; }
    // The static colliders there are now: the collider entities and the registered colliders
    // (switched off ones included).
    std::size_t StaticColliderCount();
    int StepsLastFrame() const { return m_stepsLastFrame; }
    const JobHandle& LastJob() const { return m_job; }

    // One step of `dt` seconds at once, on the calling thread, whatever the frame time (tools).
    void StepOnce(float dt);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void GatherStatics();
    void BuildRuns(std::span<const ChunkView> chunks);

    EntityQuery* m_bodies = nullptr;
    EntityQuery* m_staticEntities = nullptr;
    DynamicBodySolver m_solver;
    StaticColliderSet m_sceneColliders;
    // Read by the step job: the main thread changes them only after that job has finished.
    std::vector<StaticCollider> m_statics;
    std::vector<BodyColumns> m_runs;
    JobHandle m_job;
    int m_stepsLastFrame = 0;
};

}  // namespace gp
