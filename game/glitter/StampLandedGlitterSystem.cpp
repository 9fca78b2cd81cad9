/*
 * Keeps landed grains on a stamp surface of the current paper and keeps their Stamped tags in step
 * with it. Each update first settles which surface is in use, then untags grains that left,
 * remakes the stamp if it is out of date, and finally adds the newly landed grains. A failure at
 * either stamping step releases everything, so the grains are drawn one by one, and the next
 * update tries again.
 */
#include "game/glitter/StampLandedGlitterSystem.h"

#include <cmath>

#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/EntityStore.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/render/EntityBatches.h"
#include "engine/render/RenderMesh.h"
#include "engine/render/StampSurface.h"
#include "engine/render/Stamped.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/art/ArtLayer.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"
#include "game/glitter/GlitterComponents.h"
#include "game/glitter/LiftWithPaperSystem.h"
#include "game/glitter/RemoveDeadSystem.h"

namespace {

// The paper's area, where grains freeze as landed, in the paper layer's frame as it lies now (it
// lies flat when the first grain lands), at the height the landed grains ride.
void FitToPaper(gp::StampSurface& surface) {
    const gp::Transform* paper = surface.GetTransform();
    const gp::Quat toLocal = glm::inverse(paper->GetRotation());
    // The freezing area is centred on the world origin, so this is that origin seen from the
    // paper: subtract its position, then undo its rotation.
    gp::Vec3 centre = toLocal * -paper->GetPosition();
    centre.y = LiftWithPaperSystem::RIDE_HEIGHT;
    const gp::Vec3 x = toLocal * gp::Vec3(RemoveDeadSystem::PAPER_HALF_WIDTH, 0, 0);
    const gp::Vec3 z = toLocal * gp::Vec3(0, 0, RemoveDeadSystem::PAPER_HALF_DEPTH);
    const float m = StampLandedGlitterSystem::EDGE_MARGIN;
    // The absolute sums give the box around the rotated area. An unrotated paper gets 2 x (5 +
    // 0.5) = 11 by 2 x (7.5 + 0.5) = 16; a quarter turn about the y axis swaps the two.
    surface.SetRect(centre,
                    {2 * (std::abs(x.x) + std::abs(z.x) + m), 2 * (std::abs(x.z) + std::abs(z.z) + m)});
}

}  // namespace

void StampLandedGlitterSystem::OnCreate() {
    const auto grains = [] {
        return gp::QueryDesc()
            .With<GlitterTag, LandedGlitterData>()
            .Read<gp::RenderMesh, gp::Translation>()
            .ReadOptional<gp::Rotation, gp::NonUniformScale>();
    };
    m_fresh = &GetQuery(grains().Without<gp::Stamped, ReadyToShakeTag>());
    m_onPaper = &GetQuery(grains().With<gp::Stamped>());
    m_stamped = &GetQuery(gp::QueryDesc().With<gp::Stamped>());
    m_leaving = &GetQuery(gp::QueryDesc().With<gp::Stamped>().Without<LandedGlitterData>());
}

gp::StampSurface* StampLandedGlitterSystem::CurrentSurface() const {
    GameManager* manager = GameManager::Instance();
    const Level* level = manager ? manager->Level() : nullptr;
    ArtLayer* layer = level ? level->GetArtLayer() : nullptr;
    if (!layer) return nullptr;
    gp::GameObject* paper = layer->GetGameObject();
    gp::StampSurface* surface = paper->GetComponent<gp::StampSurface>();
    if (!surface) {
        surface = paper->AddComponent<gp::StampSurface>();
        // Fitted only when the surface is created, so a later call, with the paper perhaps lifted,
        // keeps the first rectangle.
        if (surface) FitToPaper(*surface);
    }
    return surface && surface->CanStamp() ? surface : nullptr;
}

void StampLandedGlitterSystem::Release() {
    if (!m_stamped->IsEmpty()) Store().RemoveComponent<gp::Stamped>(m_stamped->ToEntityArray());
    if (gp::StampSurface* s = m_surface.Get()) s->Clear();
    m_surface = nullptr;
    m_stampedCount = 0;
}

bool StampLandedGlitterSystem::StampAll(gp::EntityQuery& query) {
    gp::StampSurface& surface = *m_surface.Get();
    bool all = true;
    query.ForEachChunk([&](const gp::ChunkView& c) {
        m_instances.resize(c.Count());
        gp::EntityBatches::FillInstances(c, m_instances.data());
        // Stamp stands before "&& all" so that it still runs for the remaining chunks after one
        // has failed. There is one call per chunk, as a chunk's grains share one RenderMesh.
        all = surface.Stamp(c.GetShared<gp::RenderMesh>(), m_instances) && all;
    });
    return all;
}

void StampLandedGlitterSystem::OnUpdate() {
    // No grain to hold: no need to look for a level (which would make a game manager).
    if (m_fresh->IsEmpty() && m_stamped->IsEmpty()) {
        if (gp::StampSurface* held = m_surface.Get(); held && held->StampCount() > 0) held->Clear();
        m_stampedCount = 0;
        return;
    }
    // Switching stamping off gives a null surface, which leads into the release below.
    gp::StampSurface* surface = m_stamping ? CurrentSurface() : nullptr;
    if (!surface || surface != m_surface.Get()) {
        // A new paper (or none): what the old one held is drawn by itself again.
        if (m_surface.Get() || !m_stamped->IsEmpty()) Release();
        m_surface = surface;
    }
    if (!surface) return;

    gp::EntityStore& store = Store();
    // Destroyed grains leave no trace in the queries, only in the count.
    bool restamp = surface->NeedsRestamp() || m_stamped->Count() != m_stampedCount;
    if (!m_leaving->IsEmpty()) {
        // Without the tag these grains are drawn by themselves again and no longer count as
        // stamped.
        store.RemoveComponent<gp::Stamped>(m_leaving->ToEntityArray());
        restamp = true;
    }
    if (restamp) {
        surface->Clear();
        ++m_restamps;
        if (!StampAll(*m_onPaper)) return Release();
    }
    if (!m_fresh->IsEmpty()) {
        const std::vector<gp::Entity> fresh = m_fresh->ToEntityArray();
        if (!StampAll(*m_fresh)) return Release();
        // Tagged only after the stamp has succeeded, so a refused grain is not left undrawn. The
        // list was copied beforehand because tagging takes the grains out of m_fresh.
        store.AddComponent<gp::Stamped>(fresh);
    }
    // Counted after all tag changes, as the baseline for the next update: 300 noted here and 280
    // found then means 20 were destroyed, so the stamp is remade.
    m_stampedCount = m_stamped->Count();
}

GP_ECS_SYSTEM(StampLandedGlitterSystem, gp::SystemPhase::PRESENTATION);
