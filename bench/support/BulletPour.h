#pragma once
// The peer our glitter physics is measured against: grains poured onto the paper and the table in
// Bullet 3, one fixed step a frame, with the game's freeze rule (a grain whose velocity was inside
// the rest box after a step leaves the world at the start of the next frame). The benchmarks that
// compare against it hand it the same grains their own side spawns. Built only when the build
// finds Bullet (GP_HAVE_BULLET).
#include <cstddef>
#include <memory>
#include <span>

#include "engine/base/Math.h"

namespace gp::bench {

// The scene both sides pour on: paper (top at 0.75) on a table, the glitter test scene's boxes.
inline const Vec3 PAPER_HALF(5.0f, 0.05f, 7.5f), PAPER_CENTER(0.0f, 0.70f, 0.0f);
inline const Vec3 TABLE_HALF(10.0f, 0.3f, 12.0f), TABLE_CENTER(0.0f, 0.35f, 0.0f);
inline constexpr float SURFACE_FRICTION = 0.8f;
// A grain's body, as the glitter templates make it.
inline constexpr float GRAIN_MASS = 0.002f, GRAIN_FRICTION = 0.8f, GRAIN_ROLLING_FRICTION = 1.0f;
inline constexpr float GRAIN_LINEAR_DAMPING = 0.1f, GRAIN_ANGULAR_DAMPING = 1.0f;

// The game's rest test on a grain's velocity.
inline bool InRestBox(const Vec3& v) {
    return v.x > -0.2f && v.x < 0.2f && v.y > -0.2f && v.y < 0.2f && v.z < 0.2f;
}

struct GrainSpawn {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float radius = 0.04f;  // world units
    float speed = 3.0f;    // falling, units per second
};

class BulletPour {
public:
    BulletPour();
    ~BulletPour();
    BulletPour(const BulletPour&) = delete;
    BulletPour& operator=(const BulletPour&) = delete;

    // A frame is these three in the order the measured side does them: the grains the last rest
    // test found leave the world, new grains come in, one step of dt followed by the rest test.
    void FreezeSettled();
    void Add(std::span<const GrainSpawn> spawns);
    void Step(float dt);

    std::size_t Flying() const;
    std::size_t Frozen() const;  // every grain frozen so far
    std::size_t Landed() const;  // the frozen grains that lay inside the paper's rectangle

private:
    struct World;  // Bullet's types stay out of the benchmarks' sources
    std::unique_ptr<World> m_world;
};

}  // namespace gp::bench
