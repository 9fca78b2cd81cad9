#pragma once
// The game's own entity components: plain values stored in packed chunk columns (tags are empty
// and only mark entities for queries). A grain's stage is the set it carries:
//
//   template   GlitterTag + the authored physics body (and Prefab, so queries skip it)
//   flying     GlitterTag, PhysicsStatus 0, physics body
//   settled    GlitterTag, PhysicsStatus 99, physics body
//   landed     GlitterTag, LandedGlitterData
//   off paper  GlitterTag
//   loose      GlitterTag, ReadyToShakeTag
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <cstdint>
#include <type_traits>

#include "engine/base/Math.h"
#include "engine/ecs/Entity.h"

// A glitter grain or glitter template. Entity is the template's own handle, set when the template
// is made and copied into every grain; nothing reads it.
struct GlitterTag {
    gp::Entity Entity;
};

struct PhysicsStatus {
    static constexpr std::int32_t FLYING = 0;
    static constexpr std::int32_t SETTLED = 99;
    std::int32_t Value = FLYING;
};

// A frozen grain lying on the paper, relative to the art layer at the moment it froze.
struct LandedGlitterData {
    gp::Vec3 LandedOffset{0.0f};          // grain position minus art layer position, world units
    gp::Quat LandedRotation{1, 0, 0, 0};  // the grain's rotation then
    gp::Vec3 FallDirection{0.0f};         // always zero
};

// A grain shaken loose: it slides off the paper and is destroyed below height 0.
struct ReadyToShakeTag {};

// On the spawner's own entity; nothing reads it.
struct GlitterShakerData {
    gp::Vec3 Position{0.0f};
};

// Ambient rain.
struct LevelComponent {
    float level = 0.0f;  // age counter, grows by one per second of frame time
};
struct RainSpeedComponent {
    float speed = 0.0f;  // fall speed, units per second
};

// Declared for authored data; no system adds, sets or reads them.
struct GluedTag {};
struct PlayerTag {};
struct Health {
    float Value = 0.0f;
};
struct MoveSpeed {
    float Value = 0.0f;
};
struct TimeToLive {
    float Value = 0.0f;
};

static_assert(std::is_trivially_copyable_v<GlitterTag>);
static_assert(std::is_trivially_copyable_v<LandedGlitterData>);
