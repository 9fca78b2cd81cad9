#pragma once
// Freezing, at the start of every frame: each grain flagged settled the frame before loses its
// physics body and becomes a static visual; inside the paper rectangle it also records where it
// lies relative to the art layer (LandedGlitterData). Structure changes go through the command
// buffer, played back after the walk.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include "engine/ecs/BufferedSystem.h"

namespace gp {
class EntityQuery;
}

class RemoveDeadSystem : public gp::BufferedSystem {
public:
    // The paper's area in world coordinates, bounds included; the height is not tested.
    static constexpr float PAPER_HALF_WIDTH = 5.0f;  // x
    static constexpr float PAPER_HALF_DEPTH = 7.5f;  // z

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    gp::EntityQuery* m_grains = nullptr;
};
