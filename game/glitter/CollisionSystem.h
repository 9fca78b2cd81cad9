#pragma once
// The rest test: every frame a parallel job flags each flying grain whose linear velocity lies
// inside a small box as settled (PhysicsStatus 99). RemoveDeadSystem freezes it the next frame.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <cstdint>
#include <span>

#include "engine/ecs/System.h"
#include "engine/physics/PhysicsComponents.h"

namespace gp {
class ChunkView;
class EntityQuery;
}  // namespace gp

struct PhysicsStatus;

class CollisionSystem : public gp::System {
public:
    // The rest box, units per second, strict bounds. z has an upper bound only: a grain moving
    // fast towards -z with small x and y velocity counts as settled too. On the flat paper that
    // case is rare and slow (in a layer's pour 78 of 50,010 grains freeze with z at -0.2 or below,
    // none at -1, the fastest at -0.69 unit a second, so it stops a few hundredths short: the
    // test GrainsFlaggedAtRestWhileSlidingTowardsMinusZAreFewAndSlow), which does not show; the
    // one-sided box is kept.
    static constexpr float REST_SPEED = 0.2f;

    // One chunk of grains: reads their velocities, writes only their status.
    struct CollisionJob {
        std::span<PhysicsStatus> physicsStatusType;
        std::span<const gp::PhysicsVelocity> physicsVelocityType;

        void Execute() const;
        static void Run(const gp::ChunkView& chunk);
    };

    gp::EntityQuery* glitterGroup = nullptr;

protected:
    void OnCreate() override;
    void OnUpdate() override;
};
