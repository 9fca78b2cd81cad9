/*
 * Feeds the entity world's moving bodies to the solver, which works directly on their chunk
 * columns. Each update rebuilds the list of static colliders on the main thread, then schedules
 * one job that describes the chunks as runs and takes the frame's fixed steps. That job uses
 * m_statics and m_runs, so it has to finish before either is rebuilt.
 */
#include "engine/physics/PhysicsStepSystem.h"

#include "engine/base/Time.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/TransformComponents.h"

namespace gp {
namespace {

// The step works on the chunk columns in place.
static_assert(sizeof(Translation) == sizeof(Vec3) && alignof(Translation) == alignof(Vec3));
static_assert(sizeof(Rotation) == sizeof(Quat) && alignof(Rotation) == alignof(Quat));

// Turns an empty span into null, which is how a run marks an optional column its chunk lacks.
template <class T>
T* OrNull(std::span<T> s) {
    return s.empty() ? nullptr : s.data();
}

}  // namespace

void PhysicsStepSystem::OnCreate() {
    m_bodies =
        &GetQuery(QueryDesc()
                      .Write<Translation, PhysicsVelocity>()
                      .WriteOptional<Rotation>()
                      .ReadOptional<PhysicsMass, PhysicsCollider, PhysicsGravityFactor, PhysicsDamping>());
    // Excluding PhysicsVelocity keeps the two queries disjoint, so a moving body is never also
    // gathered as a static collider.
    m_staticEntities = &GetQuery(
        QueryDesc().Read<PhysicsCollider, Translation>().ReadOptional<Rotation>().Without<PhysicsVelocity>());
}

// The job captures this, so it must end before the system's members go away.
void PhysicsStepSystem::OnDestroy() { m_job.Complete(); }

void PhysicsStepSystem::OnUpdate() {
    const float step = Time::FixedDeltaTime();
    const int steps = Time::FixedStepsThisFrame();
    m_stepsLastFrame = steps;
    if (steps == 0 || m_bodies->IsEmpty()) return;

    // The last frame's job still owns the statics and the runs.
    m_job.Complete();
    GatherStatics();
    m_job = m_bodies->ScheduleOnChunks(
        [this, steps, step](std::span<const ChunkView> chunks) {
            BuildRuns(chunks);
            // With 3 fixed steps due, the solver runs three times over the same runs and statics,
            // each pass starting from the columns the previous one wrote.
            for (int i = 0; i < steps; ++i) m_solver.Step(m_runs, m_statics, step);
        },
        Dependency());
    SetDependency(m_job);
}

void PhysicsStepSystem::StepOnce(float dt) {
    m_job.Complete();
    GatherStatics();
    // The solver runs here outside the job system, so jobs using the same components must finish
    // first.
    Store().Jobs().Complete(m_bodies->Access());
    BuildRuns(m_bodies->Chunks());
    m_solver.Step(m_runs, m_statics, dt);
}

std::size_t PhysicsStepSystem::StaticColliderCount() {
    return m_staticEntities->Count() + m_sceneColliders.Count();
}

void PhysicsStepSystem::GatherStatics() {
    // A handful of colliders, rebuilt every frame so that moved or removed ones are current.
    m_statics.assign(m_sceneColliders.Enabled().begin(), m_sceneColliders.Enabled().end());
    m_staticEntities->ForEachChunk([&](const ChunkView& c) {
        const auto colliders = c.Read<PhysicsCollider>();
        const auto positions = c.Read<Translation>();
        const auto rotations = c.Read<Rotation>();
        for (std::uint32_t i = 0; i < c.Count(); ++i) {
            // A collider entity without Rotation gets the identity quaternion (w first).
            m_statics.push_back(StaticCollider::From(
                colliders[i], positions[i].value, rotations.empty() ? Quat(1, 0, 0, 0) : rotations[i].value));
        }
    });
}

void PhysicsStepSystem::BuildRuns(std::span<const ChunkView> chunks) {
    m_runs.clear();
    for (const ChunkView& c : chunks) {
        BodyColumns run;
        run.count = c.Count();
        run.positions = reinterpret_cast<Vec3*>(c.Write<Translation>().data());
        run.velocities = c.Write<PhysicsVelocity>().data();
        run.rotations = reinterpret_cast<Quat*>(OrNull(c.Write<Rotation>()));
        run.masses = OrNull(c.Read<PhysicsMass>());
        run.colliders = OrNull(c.Read<PhysicsCollider>());
        run.gravityFactors = OrNull(c.Read<PhysicsGravityFactor>());
        run.dampings = OrNull(c.Read<PhysicsDamping>());
        m_runs.push_back(run);
    }
}

GP_ECS_SYSTEM(PhysicsStepSystem, SystemPhase::SIMULATION, PhysicsStepSystem::ORDER);

}  // namespace gp
