/*
 * Creates glitter grains in batches while the current layer's pot pours. The fade-in event hands
 * over the layer's pot and colour and resets the count; each update then passes a row of checks,
 * copies one registered template and scatters the copies around the spout. The count links the
 * parts: it enforces the cap, picks the grain that triggers the recolouring and gives the share of
 * glitter left.
 */
#include "game/glitter/GlitterSpawnSystem.h"

#include <algorithm>
#include <array>

#include "engine/base/Errors.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/ecs/EntityStore.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/RenderMesh.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/glitter/EntityPrefabSingleton.h"
#include "game/glitter/GlitterComponents.h"
#include "game/interaction/GlitterPot.h"

void GlitterSpawnSystem::OnCreate() {
    GameplayEvents::FadeInArtLayer.Subscribe(this, &GlitterSpawnSystem::GameplayEvents_FadeInArtLayer);
}

void GlitterSpawnSystem::OnDestroy() {
    GameplayEvents::FadeInArtLayer.Unsubscribe(this, &GlitterSpawnSystem::GameplayEvents_FadeInArtLayer);
}

void GlitterSpawnSystem::GameplayEvents_FadeInArtLayer(int currentLayer) {
    GameManager* manager = GameManager::Instance();
    Level* level = manager ? manager->Level() : nullptr;
    // Thrown before anything is assigned, so the previous layer's count, pot and colour stay as
    // they were.
    if (!level) throw gp::MissingReferenceError("no level is registered with the game manager");
    // Zero reopens the cap and also makes the next grain spawned the one that recolours the
    // material.
    spawned = 0;
    glitterPot = level->GetGlitterPot(currentLayer);
    glitterColour = level->GetGlitterColour(currentLayer);
}

void GlitterSpawnSystem::OnUpdate() {
    // The pot first: until a layer fades in there is none, and the singletons are not touched.
    GlitterPot* pot = glitterPot.Get();
    if (!pot) return;
    EntityPrefabSingleton* registry = EntityPrefabSingleton::Instance();
    if (!registry || registry->Entities.empty()) return;
    GameManager* manager = GameManager::Instance();
    const Level* level = manager ? manager->Level() : nullptr;
    if (!level || level->LayerCompleted() || !pot->isPouring()) return;
    if (spawned >= spawncount) return;

    const std::vector<gp::Entity>& templates = registry->Entities;
    const gp::Entity source = templates[gp::Random::Range(0, static_cast<int>(templates.size()))];
    std::array<gp::Entity, BATCH> grains{};
    gp::EntityStore& store = Store();
    store.Instantiate(source, grains);
    // No-ops where the template already carries them.
    store.AddComponents(std::span<const gp::Entity>(grains),
                        gp::ComponentSet::Of<GlitterTag, PhysicsStatus, gp::LocalToWorld>());

    const gp::Vec3 spout = pot->GlitterSpawnAttach()->GetPosition();
    const float dt = gp::Time::DeltaTime();
    // One shift for the whole batch, while u differs per grain. With an axis at 0.5 and a frame of
    // 0.02 s it is 0.5 x 8 x 0.02 = 0.08 units.
    const gp::Vec3 pointer =
        gp::Vec3(gp::Input::GetAxis("Mouse X"), 0.0f, gp::Input::GetAxis("Mouse Y")) * POINTER_SHIFT * dt;
    for (const gp::Entity grain : grains) {
        const gp::Vec3 u = gp::Random::InsideUnitSphere();
        store.SetComponent(grain, gp::Translation{spout + u + pointer});
        // Drawn into named locals because C++ leaves the evaluation order of function arguments
        // open; this way the random sequence gives the same angles with any compiler.
        const float a = gp::Random::Range(0.0f, 360.0f);
        const float b = gp::Random::Range(0.0f, 360.0f);
        const float c = gp::Random::Range(0.0f, 360.0f);
        store.SetComponent(grain, gp::Rotation{gp::EulerDegrees(a, b, c)});
        if (spawned == 0) SetSharedData(grain);
        ++spawned;
    }
}

// Measured against the rounded-up total, so the share reaches 0 just as the last batch comes out.
// With a cap of 100 the total is 120: after three batches 1 - 90 / 120 = 0.25, and the fourth
// reaches the cap and gives 0. A cap of zero or less returns early, which also avoids dividing by
// zero.
float GlitterSpawnSystem::GrainsLeft() const {
    const std::int32_t most = MostGrains();
    if (most <= 0 || Exhausted()) return 0.0f;
    return std::clamp(1.0f - static_cast<float>(spawned) / static_cast<float>(most), 0.0f, 1.0f);
}

void GlitterSpawnSystem::SetSharedData(gp::Entity entity) {
    gp::EntityStore& store = Store();
    gp::RenderMesh renderMesh = store.GetSharedComponent<gp::RenderMesh>(entity);
    // A glitter material that did not load (logged then) leaves the grains undrawn; they still fall,
    // land and count.
    if (!renderMesh.material) return;
    // The material object is shared by every grain drawn with it, earlier layers' included.
    renderMesh.material->SetColor("_Color", glitterColour);
    store.SetSharedComponent(entity, renderMesh);
}

GP_ECS_SYSTEM(GlitterSpawnSystem, gp::SystemPhase::SIMULATION);
