/*
 * Moves rain particles straight down by speed times frame time, so the fall rate does not depend
 * on the frame rate. The query is fetched once at creation and reused by every update.
 */
#include "game/glitter/RainSystem.h"

#include "engine/base/Time.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/TransformComponents.h"
#include "game/glitter/GlitterComponents.h"

void RainSystem::OnCreate() {
    m_rain = &GetQuery(gp::QueryDesc().Write<gp::Translation>().Read<RainSpeedComponent>());
}

void RainSystem::OnUpdate() {
    if (m_rain->IsEmpty()) return;
    const float dt = gp::Time::DeltaTime();
    m_rain->ForEach([dt](gp::Translation& t, const RainSpeedComponent& s) { t.value.y -= s.speed * dt; });
}

GP_ECS_SYSTEM(RainSystem, gp::SystemPhase::SIMULATION);
