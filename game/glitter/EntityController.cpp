/*
 * Creates rain entities on a timer. Start fetches the default world's store and builds the
 * component set, which has to happen before Update can spawn; Update then runs the cooldown down
 * and SpawnGlitter fills in one new entity's components.
 */
#include "game/glitter/EntityController.h"

#include <cmath>

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/ecs/EntityStore.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderMesh.h"
#include "engine/scene/Transform.h"
#include "game/glitter/GlitterComponents.h"

void EntityController::Start() {
    m_entityManager = &gp::World::Default().Store();
    entityArchetype = gp::ComponentSet::Of<LevelComponent, gp::Translation, gp::RenderMesh, gp::LocalToWorld,
                                           gp::NonUniformScale, RainSpeedComponent>();
}

void EntityController::Update() {
    // With a rate of 0.2, a cooldown of 0.05 and a 0.07 s frame leave -0.02, so one particle
    // spawns and the next is due in 0.18 s. After a long frame the cooldown stays negative, and
    // the following frames spawn one each until it has caught up.
    m_cooldown -= gp::Time::DeltaTime();
    if (m_cooldown <= 0.0f) {
        // The overshoot carries over; one particle per frame at most, however long the frame.
        m_cooldown += m_spawnRate;
        SpawnGlitter();
    }
}

void EntityController::SpawnGlitter() {
    // The count is never lowered, so this caps the controller's lifetime total, not the particles
    // alive at once.
    if (m_spawnCount >= m_maxParticles) return;
    gp::EntityStore& store = *m_entityManager;
    const gp::Entity e = store.CreateEntity(entityArchetype);
    // A whole number from 0 to 9, so particles start at different ages.
    store.SetComponent(e, LevelComponent{static_cast<float>(gp::Random::Range(0, 10))});
    store.SetComponent(e, gp::Translation{GetPositionAroundCenter(m_spawnRadius)});
    store.SetComponent(e, RainSpeedComponent{gp::Random::Range(1.0f, 2.0f)});
    store.SetComponent(e, gp::NonUniformScale{gp::Vec3(0.1f)});
    store.SetSharedComponent(e, gp::RenderMesh{mesh, material, 0});
    ++m_spawnCount;
}

gp::Vec3 EntityController::GetPositionAroundCenter(float radius) const {
    const float theta = gp::Random::Range(0.0f, 6.2831855f);
    const float d = gp::Random::Range(0.0f, radius);
    // With radius 2, an angle of 60 degrees and d = 0.5, the offset is x = 1, z = 0.43. The height
    // is the controller's own.
    return GetTransform()->GetPosition() + gp::Vec3(std::cos(theta) * radius, 0.0f, std::sin(theta) * d);
}

GP_REFLECT(EntityController) {
    t.Base<gp::Behaviour>();
    t.Field("m_spawnRadius", &EntityController::m_spawnRadius);
    t.Field("m_maxParticles", &EntityController::m_maxParticles);
    t.Field("mesh", &EntityController::mesh);
    t.Field("material", &EntityController::material);
    t.Field("m_spawnRate", &EntityController::m_spawnRate);
}
