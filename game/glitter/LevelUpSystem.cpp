/*
 * Adds the frame time to every LevelComponent, so a particle that starts at level 4 reaches 5
 * after one second of frame time.
 */
#include "game/glitter/LevelUpSystem.h"

#include "engine/base/Time.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/SystemRegistry.h"
#include "game/glitter/GlitterComponents.h"

void LevelUpSystem::OnCreate() { m_aging = &GetQuery(gp::QueryDesc().Write<LevelComponent>()); }

void LevelUpSystem::OnUpdate() {
    if (m_aging->IsEmpty()) return;
    const float dt = gp::Time::DeltaTime();
    m_aging->ForEach([dt](LevelComponent& l) { l.level += dt; });
}

GP_ECS_SYSTEM(LevelUpSystem, gp::SystemPhase::SIMULATION);
