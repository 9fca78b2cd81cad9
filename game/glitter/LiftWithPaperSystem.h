#pragma once
// While the current layer is complete, every landed grain rides with the paper: it is placed
// relative to the art layer's current pose, in a parallel job over the landed grains.
#include "engine/base/Math.h"
#include "engine/ecs/System.h"

namespace gp {
class ChunkView;
class EntityQuery;
}  // namespace gp

class LiftWithPaperSystem : public gp::System {
public:
    // Grains ride this far above the layer along its up axis.
    static constexpr float RIDE_HEIGHT = 0.55f;

    // The paper pose, read on the main thread when the job is scheduled.
    struct MoveWithPaperJob {
        gp::Vec3 cardPosition{0.0f};
        gp::Vec3 cardUp{0.0f};
        gp::Vec3 cardRight{0.0f};
        gp::Vec3 cardFwd{0.0f};

        // One chunk of landed grains: writes only their positions.
        void Execute(const gp::ChunkView& chunk) const;
    };

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    gp::EntityQuery* m_landed = nullptr;
};
