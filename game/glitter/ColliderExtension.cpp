#include "game/glitter/ColliderExtension.h"

#include "engine/base/Random.h"

gp::Vec3 ColliderExtension::RandomPointInBounds(const gp::Bounds& bounds) {
    const float x = gp::Random::Range(bounds.min.x, bounds.max.x);
    const float y = gp::Random::Range(bounds.min.y, bounds.max.y);
    const float z = gp::Random::Range(bounds.min.z, bounds.max.z);
    return {x, y, z};
}
