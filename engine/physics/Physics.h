#pragma once
// Queries on the colliders of scene objects: penetration between two colliders at given poses, the
// colliders that overlap a sphere, and raycasts. Queries see the colliders enabled on active
// objects, where their objects are now.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/Math.h"

namespace gp {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;  // valid for this frame; keep a Ref to hold on to it
    Vec3 point{0.0f};
    Vec3 normal{0, 1, 0};  // unit, facing the ray
    float distance = 0.0f;
};

class Physics {
public:
    static constexpr std::uint32_t ALL_LAYERS = 0xFFFFFFFFu;  // bit n: render layer n
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    // Whether the two colliders overlap with their objects placed at the given poses (each keeps
    // its object's scale and its own centre and axis). Then *direction (unit) and *distance give
    // the shortest move of A that separates them. False when either is missing or has no solid
    // shape (a non-convex mesh collider, a mesh collider without a mesh).
    static bool ComputePenetration(const Collider* a, const Vec3& positionA, const Quat& rotationA,
                                   const Collider* b, const Vec3& positionB, const Quat& rotationB,
                                   Vec3* direction, float* distance);

    // The colliders that overlap the sphere, in no particular order.
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                                std::uint32_t layerMask = ALL_LAYERS,
                                                bool hitTriggers = true);

    // The nearest collider surface along the ray within maxDistance. Colliders that hold the
    // origin are not hit (mesh colliders are hit from either side of their triangles).
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                        std::uint32_t layerMask = ALL_LAYERS, bool hitTriggers = true);
};

}  // namespace gp
