#pragma once
// Writes LocalToWorld from Translation, Rotation and NonUniformScale, as a parallel job at the end
// of the simulation phase (after the game's systems and the physics step have moved things).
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
};

}  // namespace gp
