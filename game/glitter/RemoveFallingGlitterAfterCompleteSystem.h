#pragma once
// Once the current layer is complete, every grain still carrying a physics body (flying, or
// settled and not yet frozen) is destroyed, every frame; the destruction is played back after the
// update.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include "engine/ecs/BufferedSystem.h"

namespace gp {
class EntityQuery;
}

class RemoveFallingGlitterAfterCompleteSystem : public gp::BufferedSystem {
protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    gp::EntityQuery* m_falling = nullptr;
};
