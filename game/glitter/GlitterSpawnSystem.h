#pragma once
// Turns pouring into grains: while the current layer's pot pours, 30 copies of one randomly chosen
// glitter template per frame around the pot's spout, up to a cap per layer. The first grain of a
// layer recolours the templates' shared material with the layer's glitter colour.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/System.h"
#include "engine/scene/Ref.h"

class GlitterPot;

class GlitterSpawnSystem : public gp::System {
public:
    static constexpr int BATCH = 30;
    // The pointer's motion shifts a batch by this many units per axis unit per second.
    static constexpr float POINTER_SHIFT = 8.0f;

    std::int32_t spawncount = 50000;  // per-layer cap, tested before each batch
    std::int32_t spawned = 0;         // grains spawned since the current layer faded in
    gp::Ref<GlitterPot> glitterPot;   // the current layer's pot
    gp::Color glitterColour{0, 0, 0, 0};

    void GameplayEvents_FadeInArtLayer(int currentLayer);
    void SetSharedData(gp::Entity entity);

    // The most grains a layer receives: the cap is tested before each batch, so the last batch
    // may pass it (50,010 for a cap of 50,000).
    std::int32_t MostGrains() const { return (spawncount + BATCH - 1) / BATCH * BATCH; }
    // Of those, the share not yet spawned (1 when none has been, 0 when spent).
    float GrainsLeft() const;
    // The cap is reached: pouring goes on, but no grain comes out until the next layer.
    bool Exhausted() const { return spawned >= spawncount; }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;
};
