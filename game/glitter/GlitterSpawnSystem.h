#pragma once
// Turns pouring into grains: while the current layer's pot pours, 30 copies of one randomly chosen
// glitter template per frame around the pot's spout, up to a cap per layer. The first grain of a
// layer recolours the templates' shared material with the layer's glitter colour.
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

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;
};
