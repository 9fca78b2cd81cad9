#pragma once
// Writes LocalToWorld from Translation, Rotation and NonUniformScale, as a job at the end of the
// simulation phase (after the game's systems and the physics step have moved things), for the
// chunks that changed since their transforms were last made.
#include <vector>

#include "engine/ecs/ChunkView.h"
#include "engine/ecs/System.h"

namespace gp {

class EntityQuery;

class TransformSystem : public System {
public:
    // Late in the simulation phase.
    static constexpr int ORDER = 10000;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    EntityQuery* m_query = nullptr;
    std::vector<ChunkView> m_changed;  // the chunks of this frame's job that need new transforms
};

}  // namespace gp
