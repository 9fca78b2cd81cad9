/*
 * Slides shaken-off grains away and deletes those that drop below zero height, in two passes: the
 * walk moves grains and collects the fallen, then the store destroys them.
 */
#include "game/glitter/ShakeOffPaperSystem.h"

#include "engine/base/Random.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/TransformComponents.h"
#include "game/glitter/GlitterComponents.h"

void ShakeOffPaperSystem::OnCreate() {
    m_loose = &GetQuery(gp::QueryDesc().With<ReadyToShakeTag>().Write<gp::Translation>());
}

void ShakeOffPaperSystem::OnUpdate() {
    if (m_loose->IsEmpty()) return;
    gp::Rng& random = gp::Random::Shared();
    // Destroyed after the walk, so the walk itself sees every loose grain once.
    m_loose->ForEach([&](gp::Entity e, gp::Translation& t) {
        // One factor serves both axes, so only the distance varies, not the direction.
        const float r = random.Range(0.75f, 1.75f);
        t.value += gp::Vec3(0.0f, -STEP_DOWN * r, -STEP_BACK * r);
        if (t.value.y < 0.0f) m_fallen.push_back(e);
    });
    if (m_fallen.empty()) return;
    Store().DestroyEntities(m_fallen);
    m_fallen.clear();
}

GP_ECS_SYSTEM(ShakeOffPaperSystem, gp::SystemPhase::SIMULATION);
