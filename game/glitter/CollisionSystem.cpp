/*
 * Marks slow grains as settled. The query built at creation selects the grains, each update
 * schedules one job over their chunks, and the job reads velocities and writes statuses in
 * matching columns, so index i is the same grain in both.
 */
#include "game/glitter/CollisionSystem.h"

#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/SystemRegistry.h"
#include "game/glitter/GlitterComponents.h"

void CollisionSystem::CollisionJob::Execute() const {
    const std::size_t n = physicsStatusType.size();
    PhysicsStatus* status = physicsStatusType.data();
    const gp::PhysicsVelocity* velocity = physicsVelocityType.data();
    // A select, not a branch per grain: the loop vectorises.
    for (std::size_t i = 0; i < n; ++i) {
        const gp::Vec3& v = velocity[i].linear;
        // A velocity of (0.1, -0.1, 0.05) is at rest; an x of exactly 0.2 is not.
        const bool rest = (v.x > -REST_SPEED) & (v.x < REST_SPEED) & (v.y > -REST_SPEED) &
                          (v.y < REST_SPEED) & (v.z < REST_SPEED);
        // A moving grain gets its old value back, so a settled status is never undone here.
        status[i].Value = rest ? PhysicsStatus::SETTLED : status[i].Value;
    }
}

void CollisionSystem::CollisionJob::Run(const gp::ChunkView& chunk) {
    CollisionJob{chunk.Write<PhysicsStatus>(), chunk.Read<gp::PhysicsVelocity>()}.Execute();
}

void CollisionSystem::OnCreate() {
    glitterGroup =
        &GetQuery(gp::QueryDesc().Write<PhysicsStatus>().Read<gp::PhysicsVelocity>().Read<GlitterTag>());
}

void CollisionSystem::OnUpdate() {
    if (glitterGroup->IsEmpty()) return;
    // Chained after the incoming dependency and stored as the new one, so later work can wait for
    // these writes.
    SetDependency(glitterGroup->ScheduleParallel(&CollisionJob::Run, Dependency()));
}

GP_ECS_SYSTEM(CollisionSystem, gp::SystemPhase::SIMULATION);
