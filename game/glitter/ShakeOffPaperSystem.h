#pragma once
// Loose grains slide down and away from the paper by a random step each frame and are destroyed
// once below height 0, within the same update.
#include <vector>

#include "engine/ecs/Entity.h"
#include "engine/ecs/System.h"

namespace gp {
class EntityQuery;
}

class ShakeOffPaperSystem : public gp::System {
public:
    // Per frame, not scaled by the frame time: r x STEP with r uniform in [0.75, 1.75].
    static constexpr float STEP_DOWN = 0.2f;
    static constexpr float STEP_BACK = 0.45f;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    gp::EntityQuery* m_loose = nullptr;
    std::vector<gp::Entity> m_fallen;  // kept between frames so the update does not allocate
};
