#include "engine/physics/PhysicsStepSystem.h"

#include "engine/app/Time.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/TransformComponents.h"

namespace gp {
namespace {

static_assert(sizeof(Translation) == sizeof(Vec3) && alignof(Translation) == alignof(Vec3),
              "the step reads Translation columns as positions");
static_assert(sizeof(Rotation) == sizeof(Quat) && alignof(Rotation) == alignof(Quat),
              "the step reads Rotation columns as rotations");

template <class T>
const T* OrNull(std::span<const T> s) {
    return s.empty() ? nullptr : s.data();
}

}  // namespace

void PhysicsStepSystem::OnCreate() {
    m_bodies =
        &GetQuery(QueryDesc()
                      .Write<Translation, PhysicsVelocity>()
                      .WriteOptional<Rotation>()
                      .ReadOptional<PhysicsMass, PhysicsCollider, PhysicsGravityFactor, PhysicsDamping>());
    m_staticQuery = &GetQuery(
        QueryDesc().Read<PhysicsCollider, Translation>().ReadOptional<Rotation>().Without<PhysicsVelocity>());
}

void PhysicsStepSystem::OnUpdate() {
    m_accumulated += Time::DeltaTime();
    const float step = Time::FixedDeltaTime();
    m_stepsLastFrame = 0;
    while (m_accumulated >= step && m_stepsLastFrame < MAX_STEPS) {
        m_accumulated -= step;
        StepOnce(step);
        ++m_stepsLastFrame;
    }
    if (m_accumulated >= step) m_accumulated = 0.0f;
}

void PhysicsStepSystem::StepOnce(float dt) {
    GatherStatics();
    GatherBodies();
    if (m_runs.empty()) return;
    m_solver.Step(m_runs, m_statics, dt);
}

void PhysicsStepSystem::GatherStatics() {
    // A handful of colliders: rebuilt every step, so moved or removed ones are always current.
    m_statics.Clear();
    m_staticQuery->ForEachChunk([&](const ChunkView& c) {
        const auto colliders = c.Read<PhysicsCollider>();
        const auto positions = c.Read<Translation>();
        const auto rotations = c.Read<Rotation>();
        for (std::uint32_t i = 0; i < c.Count(); ++i) {
            m_statics.Add(colliders[i], positions[i].Value,
                          rotations.empty() ? Quat(1, 0, 0, 0) : rotations[i].Value);
        }
    });
}

void PhysicsStepSystem::GatherBodies() {
    m_runs.clear();
    Store().Jobs().Complete(m_bodies->Access());
    for (const ChunkView& c : m_bodies->Chunks()) {
        BodyColumns run;
        run.Count = c.Count();
        run.Positions = reinterpret_cast<Vec3*>(c.Write<Translation>().data());
        run.Velocities = c.Write<PhysicsVelocity>().data();
        const auto rotations = c.Write<Rotation>();
        run.Rotations = rotations.empty() ? nullptr : reinterpret_cast<Quat*>(rotations.data());
        run.Masses = OrNull(c.Read<PhysicsMass>());
        run.Colliders = OrNull(c.Read<PhysicsCollider>());
        run.GravityFactors = OrNull(c.Read<PhysicsGravityFactor>());
        run.Dampings = OrNull(c.Read<PhysicsDamping>());
        m_runs.push_back(run);
    }
}

GP_ECS_SYSTEM(PhysicsStepSystem, SystemPhase::SIMULATION, PhysicsStepSystem::ORDER);

}  // namespace gp
