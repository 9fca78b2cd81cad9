/*
 * Repositions landed grains from the art layer's pose. On each update with a completed layer, the
 * pose is read from the level into a job value, and the job rebuilds every grain's position from
 * its stored offset. Positions are computed afresh, not accumulated, so no drift builds up.
 */
#include "game/glitter/LiftWithPaperSystem.h"

#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/TransformComponents.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"
#include "game/glitter/GlitterComponents.h"

void LiftWithPaperSystem::MoveWithPaperJob::Execute(const gp::ChunkView& chunk) const {
    const std::span<gp::Translation> positions = chunk.Write<gp::Translation>();
    const std::span<const LandedGlitterData> landed = chunk.Read<LandedGlitterData>();
    const gp::Vec3 base = cardPosition + RIDE_HEIGHT * cardUp;
    const std::uint32_t n = chunk.Count();
    for (std::uint32_t i = 0; i < n; ++i) {
        const gp::Vec3& offset = landed[i].LandedOffset;
        // The offset's y is not used, so all grains lie at the same ride height. With right (-1,
        // 0, 0) and forward (0, 0, -1), an offset of (2, y, 3) gives base + (2, 0, 3).
        positions[i].value = base - offset.x * cardRight - offset.z * cardFwd;
    }
}

void LiftWithPaperSystem::OnCreate() {
    // GlitterTag and Rotation only narrow the match; the job touches neither.
    m_landed = &GetQuery(gp::QueryDesc()
                             .Read<GlitterTag>()
                             .Read<LandedGlitterData>()
                             .Write<gp::Translation>()
                             .Read<gp::Rotation>());
}

void LiftWithPaperSystem::OnUpdate() {
    // Nothing to carry: the incoming dependencies pass through untouched.
    if (m_landed->IsEmpty()) return;
    GameManager* manager = GameManager::Instance();
    const Level* level = manager ? manager->Level() : nullptr;
    if (!level || !level->LayerCompleted()) return;
    MoveWithPaperJob job;
    job.cardPosition = level->GetArtLayerPosition();
    job.cardUp = level->GetArtLayerUp();
    job.cardRight = level->GetArtLayerRight();
    job.cardFwd = level->GetArtLayerForward();
    // The job is captured by value, so the workers use their own copy of the pose and never reach
    // into the level.
    SetDependency(
        m_landed->ScheduleParallel([job](const gp::ChunkView& c) { job.Execute(c); }, Dependency()));
}

GP_ECS_SYSTEM(LiftWithPaperSystem, gp::SystemPhase::SIMULATION);
