/*
 * Answers penetration, sphere overlap and raycast queries on object colliders. The overlap and
 * raycast queries walk every collider that ObjectPhysics has registered, so their cost grows with
 * the number enabled; both filter by trigger flag and layer before asking for a world shape.
 * Penetration looks at just the two colliders passed in and applies no filter. Nothing is cached
 * between calls.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/ColliderPenetration.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/ObjectPhysics.h"
#include "engine/physics/ShapeQueries.h"
#include "engine/scene/GameObject.h"

namespace gp {
namespace {

bool Passes(const Collider* c, std::uint32_t layerMask, bool hitTriggers) {
    if (c->IsTrigger() && !hitTriggers) return false;
    const int layer = c->GetGameObject()->GetLayer();
    // The range check comes first because shifting by a negative count or by 32 and more is
    // undefined. A layer outside 0..31 therefore fails even with ALL_LAYERS; layer 3 tests bit
    // value 8.
    return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
}

// Non-convex meshes answer from their triangles; every other collider from its solid shape.
const MeshCollider* TriangleMesh(const Collider* c) {
    const auto* mesh = dynamic_cast<const MeshCollider*>(c);
    return mesh && !mesh->IsConvex() ? mesh : nullptr;
}

}  // namespace

bool Physics::ComputePenetration(const Collider* a, const Vec3& positionA, const Quat& rotationA,
                                 const Collider* b, const Vec3& positionB, const Quat& rotationB,
                                 Vec3* direction, float* distance) {
    if (!a || !b || !a->IsConvex() || !b->IsConvex()) return false;
    WorldShape sa, sb;
    if (!a->GetShapeAt(positionA, rotationA, &sa) || !b->GetShapeAt(positionB, rotationB, &sb)) return false;
    Penetration p;
    // The gp:: prefix is needed: inside the member function the plain name finds the class's own
    // ComputePenetration.
    if (!gp::ComputePenetration(sa.shape, sa.position, sa.rotation, sb.shape, sb.position, sb.rotation, &p)) {
        return false;
    }
    // Either output may be null, and neither is written when the result is false.
    if (direction) *direction = p.direction;
    if (distance) *distance = p.distance;
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                              bool hitTriggers) {
    std::vector<Collider*> out;
    const ColliderShape sphere = ColliderShape::Sphere(radius);
    const Aabb query = sphere.WorldBounds(center, Quat(1, 0, 0, 0));
    for (Collider* c : ObjectPhysics::Colliders()) {
        if (!Passes(c, layerMask, hitTriggers)) continue;
        WorldShape s;
        // The bounds test rejects distant colliders before the costlier exact test.
        if (!c->GetWorldShape(&s) || !query.Overlaps(s.shape.WorldBounds(s.position, s.rotation))) continue;
        const bool hit = TriangleMesh(c) ? TriangleMesh(c)->TrianglesOverlapSphere(center, radius)
                                         : gp::ComputePenetration(sphere, center, Quat(1, 0, 0, 0), s.shape,
                                                                  s.position, s.rotation, nullptr);
        if (hit) out.push_back(c);
    }
    return out;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                      std::uint32_t layerMask, bool hitTriggers) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN fails too; an infinite maxDistance passes.
    if (!(length > 0.0f) || !(maxDistance >= 0.0f)) return false;
    const Vec3 d = direction / length;
    RaycastHit best;
    bool found = false;
    // Shrinks to the nearest hit so far, so later colliders are searched over a shorter ray.
    float reach = maxDistance;
    for (Collider* c : ObjectPhysics::Colliders()) {
        if (!Passes(c, layerMask, hitTriggers)) continue;
        WorldShape s;
        if (!c->GetWorldShape(&s)) continue;
        RayHit h;
        bool got;
        // Convex mesh colliders take this branch as well, unlike in OverlapSphere.
        if (const auto* mesh = dynamic_cast<const MeshCollider*>(c)) {
            got = mesh->RaycastTriangles(origin, d, reach, &h.distance, &h.normal);
        } else {
            got = RaycastShape(s.shape, s.position, s.rotation, origin, d, reach, &h);
        }
        // best.distance starts at 0, so without the found check the first hit would be thrown
        // away. On equal distances the earlier collider stays.
        if (!got || (found && h.distance >= best.distance)) continue;
        found = true;
        reach = h.distance;
        best = {c, origin + d * h.distance, h.normal, h.distance};
    }
    if (found && hit) *hit = best;
    return found;
}

}  // namespace gp
