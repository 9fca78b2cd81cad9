/*
 * Retires settled grains from the physics simulation. A query fetched once selects grains by their
 * components, the update picks out the settled ones by value, and all changes are queued on the
 * command buffer. Nothing happens until a game manager with a level exists, because the recorded
 * position needs the art layer's.
 */
#include "game/glitter/RemoveDeadSystem.h"

#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"
#include "game/glitter/GlitterComponents.h"

void RemoveDeadSystem::OnCreate() {
    m_grains = &GetQuery(gp::QueryDesc()
                             .Read<GlitterTag>()
                             .Read<PhysicsStatus>()
                             .Read<gp::Translation>()
                             .Read<gp::Rotation>());
}

void RemoveDeadSystem::OnUpdate() {
    if (m_grains->IsEmpty()) return;
    GameManager* manager = GameManager::Instance();
    const Level* level = manager ? manager->Level() : nullptr;
    if (!level) return;  // settled grains wait, still flagged
    const gp::Vec3 layer = level->GetArtLayerPosition();
    gp::EntityCommandBuffer& commands = Commands();
    m_grains->ForEach(
        [&](gp::Entity e, const PhysicsStatus& status, const gp::Translation& t, const gp::Rotation& r) {
            // The query only proves that a status is present; grains with another value keep their
            // physics.
            if (status.Value != PhysicsStatus::SETTLED) return;
            commands.RemoveComponent<gp::PhysicsMass>(e);
            commands.RemoveComponent<gp::PhysicsVelocity>(e);
            // This also takes the grain out of the query, so it is frozen only once.
            commands.RemoveComponent<PhysicsStatus>(e);
            commands.RemoveComponent<gp::PhysicsGravityFactor>(e);
            commands.RemoveComponent<gp::PhysicsDamping>(e);
            commands.RemoveComponent<gp::PhysicsCollider>(e);
            commands.RemoveComponent<gp::PhysicsCustomTags>(e);
            const gp::Vec3& p = t.value;
            if (p.x >= -PAPER_HALF_WIDTH && p.x <= PAPER_HALF_WIDTH && p.z >= -PAPER_HALF_DEPTH &&
                p.z <= PAPER_HALF_DEPTH) {
                // With the layer at (0, 0, 1), a grain at (2, 0.1, 3) stores (2, 0.1, 2).
                commands.AddComponent(e, LandedGlitterData{p - layer, r.value, gp::Vec3(0.0f)});
            }
        });
}

GP_ECS_SYSTEM(RemoveDeadSystem, gp::SystemPhase::INITIALIZATION);
