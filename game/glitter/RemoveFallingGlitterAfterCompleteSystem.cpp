/*
 * Clears away leftover grains after a layer is done. The update leaves early when no grain
 * matches, no level exists or the layer is still open; otherwise it queues each match for
 * destruction.
 */
#include "game/glitter/RemoveFallingGlitterAfterCompleteSystem.h"

#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"
#include "game/glitter/GlitterComponents.h"

void RemoveFallingGlitterAfterCompleteSystem::OnCreate() {
    // Grains frozen by RemoveDeadSystem have lost PhysicsVelocity, so they do not match and stay.
    m_falling = &GetQuery(gp::QueryDesc().Read<GlitterTag>().Read<gp::PhysicsVelocity>());
}

void RemoveFallingGlitterAfterCompleteSystem::OnUpdate() {
    if (m_falling->IsEmpty()) return;
    GameManager* manager = GameManager::Instance();
    const Level* level = manager ? manager->Level() : nullptr;
    // While pouring there is nothing to destroy, so the walk is skipped altogether.
    if (!level || !level->LayerCompleted()) return;
    gp::EntityCommandBuffer& commands = Commands();
    m_falling->ForEach([&](gp::Entity e) { commands.DestroyEntity(e); });
}

GP_ECS_SYSTEM(RemoveFallingGlitterAfterCompleteSystem, gp::SystemPhase::SIMULATION);
