#pragma once
// The glitter test scene driven without the painting cycle, shared by glitter_sim, the glitter
// benchmarks and the glitter tests: the scene, the pot's raster path over the paper, the level and
// pot state switched through the type registry, and a census of the grains by stage.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/ecs/Archetype.h"
#include "engine/ecs/EntityStore.h"
#include "engine/ecs/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Find.h"
#include "game/art/Level.h"
#include "game/glitter/GlitterComponents.h"
#include "game/glitter/GlitterSpawnSystem.h"
#include "game/interaction/GlitterPot.h"

namespace glitter_scenario {

inline constexpr const char* SCENE = "GlitterTest";
inline constexpr double DT = 1.0 / 60.0;
inline constexpr int POUR_FRAMES = 1667;   // a whole layer at 30 grains a frame
inline constexpr float POT_HEIGHT = 3.0f;  // the spout hangs 0.5 below the pot

// The pot's position at a pour frame: rows along x over [-3.5, 3.5] at 4 units/s, one unit apart
// in z over [-6, 6], back and forth, starting again after the last row.
inline gp::Vec3 PotOnRaster(int frame) {
    constexpr float SPEED = 4.0f, ROW_LENGTH = 7.0f, ROW_GAP = 1.0f;
    constexpr int ROWS = 13;
    const float t = static_cast<float>(frame) * static_cast<float>(DT) * SPEED;
    const int row = static_cast<int>(t / ROW_LENGTH) % ROWS;
    float along = std::fmod(t, ROW_LENGTH);
    if (row % 2 == 1) along = ROW_LENGTH - along;
    return {-3.5f + along, POT_HEIGHT, -6.0f + static_cast<float>(row) * ROW_GAP};
}

// Writes and reads a registered field of a component (state that the painting cycle would set).
template <class V, class C>
void SetField(C* component, std::string_view field, const V& value) {
    const gp::TypeInfo* type = gp::TypeRegistry::Get<C>();
    const gp::FieldInfo* f = type ? type->FindField(field) : nullptr;
    if (!f) throw gp::EngineError("no registered field " + std::string(field));
    *static_cast<V*>(f->access(static_cast<gp::Object*>(component))) = value;
}

template <class V, class C>
V GetField(C* component, std::string_view field) {
    const gp::TypeInfo* type = gp::TypeRegistry::Get<C>();
    const gp::FieldInfo* f = type ? type->FindField(field) : nullptr;
    if (!f) throw gp::EngineError("no registered field " + std::string(field));
    return *static_cast<const V*>(f->access(static_cast<gp::Object*>(component)));
}

inline void SetPouring(GlitterPot* pot, bool pouring) {
    SetField(pot, "m_canDrag", pouring);
    SetField(pot, "m_dragging", pouring);
}
inline void SetLayerCompleted(Level* level, bool completed) {
    SetField(level, "m_layerCompleted", completed);
}

// Every glitter entity (templates aside) by the stage its components say it is in. A grain whose
// components fit no stage counts as `invalid`.
struct Census {
    std::size_t flying = 0, settled = 0, landed = 0, offPaper = 0, loose = 0, invalid = 0;
    std::size_t Total() const { return flying + settled + landed + offPaper + loose + invalid; }
};

inline Census TakeCensus(gp::EntityStore& store) {
    store.CompleteAllJobs();
    const gp::ComponentSet body =
        gp::ComponentSet::Of<gp::PhysicsVelocity, gp::PhysicsMass, gp::PhysicsGravityFactor,
                             gp::PhysicsDamping, gp::PhysicsCollider>();
    const gp::ComponentTypeId status = gp::ComponentTypes::Id<PhysicsStatus>();
    Census census;
    for (const auto& a : store.Archetypes()) {
        const gp::ComponentSet& types = a->Types();
        if (a->IsPrefab() || !types.Has<GlitterTag>()) continue;
        const std::size_t n = a->EntityCount();
        if (n == 0) continue;
        const bool hasBody = types.Contains(body);
        const bool anyBody = types.Intersects(body) || types.Has<gp::PhysicsCustomTags>();
        const bool hasStatus = types.Has<PhysicsStatus>();
        const bool hasLanded = types.Has<LandedGlitterData>();
        const bool isLoose = types.Has<ReadyToShakeTag>();
        if (hasStatus && hasBody && !hasLanded && !isLoose) {
            const int column = a->Column(status);
            for (gp::Chunk* c : a->Chunks()) {
                const auto* values = reinterpret_cast<const PhysicsStatus*>(a->ColumnData(c, column));
                for (std::uint32_t i = 0; i < c->count; ++i) {
                    if (values[i].Value == PhysicsStatus::FLYING) {
                        ++census.flying;
                    } else if (values[i].Value == PhysicsStatus::SETTLED) {
                        ++census.settled;
                    } else {
                        ++census.invalid;
                    }
                }
            }
        } else if (hasStatus || anyBody) {
            census.invalid += n;
        } else if (isLoose) {
            (hasLanded ? census.invalid : census.loose) += n;
        } else if (hasLanded) {
            census.landed += n;
        } else {
            census.offPaper += n;
        }
    }
    return census;
}

// The scene's level and its first pot, once the scene has come to life.
inline Level* FindLevel() { return gp::FindObjectOfType<Level>(); }

inline GlitterSpawnSystem* SpawnSystem() { return gp::World::Default().GetSystem<GlitterSpawnSystem>(); }

}  // namespace glitter_scenario
