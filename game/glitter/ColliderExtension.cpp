/*
 * Builds random points from the engine's random source, per axis for a box and by scaling a
 * unit-sphere sample for a sphere collider.
 */
#include "game/glitter/ColliderExtension.h"

#include "engine/base/Random.h"
#include "engine/scene/Transform.h"

gp::Vec3 ColliderExtension::RandomPointInBounds(const gp::Bounds& bounds) {
    const float x = gp::Random::Range(bounds.min.x, bounds.max.x);
    const float y = gp::Random::Range(bounds.min.y, bounds.max.y);
    const float z = gp::Random::Range(bounds.min.z, bounds.max.z);
    return {x, y, z};
}

gp::Vec3 ColliderExtension::RandomPointInSphere(const gp::SphereCollider& col) {
    const gp::Transform* t = col.GetTransform();
    // Radius 2 at local x scale 3 gives offsets of up to 6 units.
    return t->GetPosition() + gp::Random::InsideUnitSphere() * (col.GetRadius() * t->GetLocalScale().x);
}
