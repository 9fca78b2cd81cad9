/*
 * Condenses the level's progress and the glitter on and around the paper into a digest, and
 * registers that function as the "game" part during static initialisation. Four values about the
 * level go into the hasher first, then two totals gathered in one walk over the grain chunks. The
 * same locals build the returned text, so the text and the hash describe one moment.
 */
#include "game/glitter/GameStateDigest.h"

#include <bit>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/base/StateDigest.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/QueryDesc.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "engine/scene/Find.h"
#include "game/art/Level.h"
#include "game/flow/GameManager.h"
#include "game/glitter/GlitterComponents.h"

namespace {

// A grain's stage, as GlitterComponents.h lists them.
enum Stage : std::uint32_t { FLYING = 0, SETTLED = 1, LANDED = 2, OFF_PAPER = 3, LOOSE = 4 };

const bool s_registered = [] {
    gp::StateDigest::AddPart("game", 0, &GameStateDigest::Hash);
    return true;
}();

}  // namespace

std::string GameStateDigest::Hash(gp::StateHasher& hasher) {
    // Found, not made: asking for the instance would create one where the scene has none.
    const GameManager* manager = gp::FindObjectOfType<GameManager>(true);
    const ::Level* level = manager ? manager->Level() : nullptr;
    const std::int32_t display = manager ? manager->DisplayLevel() : 0;
    // Without a manager the index is -1, as the layer is without a level, which keeps that case
    // apart from a real index or layer 0.
    const std::int32_t index = manager ? manager->CurrentScenarioGenerated() : -1;
    const std::int32_t layer = level ? level->CurrentLayer() : -1;
    const std::uint8_t covered = level && level->LayerCompleted() ? 1 : 0;
    hasher.Value(display);
    hasher.Value(index);
    hasher.Value(layer);
    hasher.Value(covered);

    std::uint64_t grains = 0;
    std::uint64_t sum = 0;
    if (gp::World::HasDefault()) {
        gp::EntityStore& store = gp::World::Default().Store();
        store.CreateQuery(gp::QueryDesc().Read<GlitterTag, gp::Translation>().ReadOptional<PhysicsStatus>())
            .ForEachChunk([&](const gp::ChunkView& chunk) {
                const auto positions = chunk.Read<gp::Translation>();
                const auto status = chunk.Read<PhysicsStatus>();
                Stage stage = OFF_PAPER;
                // A chunk's entities share one component set, so the stage is found once per
                // chunk. Only where there is a PhysicsStatus column does the loop replace it grain
                // by grain.
                if (chunk.Has<ReadyToShakeTag>())
                    stage = LOOSE;
                else if (chunk.Has<LandedGlitterData>())
                    stage = LANDED;
                for (std::uint32_t i = 0; i < chunk.Count(); ++i) {
                    Stage s = stage;
                    if (!status.empty()) s = status[i].Value == PhysicsStatus::SETTLED ? SETTLED : FLYING;
                    const gp::Vec3 p = positions[i].value;
                    // Takes the raw float bits, x in the low half and y in the high half, so even
                    // the smallest change of position counts.
                    const std::uint64_t xy = std::bit_cast<std::uint32_t>(p.x) |
                                             static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(p.y))
                                                 << 32;
                    const std::uint64_t zs = std::bit_cast<std::uint32_t>(p.z) | static_cast<std::uint64_t>(s)
                                                                                     << 32;
                    // The sum wraps at 64 bits. Adding, unlike xor, keeps two identical grains
                    // from cancelling each other out.
                    sum += gp::StateHasher::Mix(gp::StateHasher::Mix(xy) ^ zs);
                }
                grains += chunk.Count();
            });
    }
    hasher.Value(grains);
    hasher.Value(sum);
    return gp::Str("level ", display, ", level index ", index, ", layer ", layer, covered ? " (covered)" : "",
                   ", ", grains, grains == 1 ? " grain" : " grains");
}
