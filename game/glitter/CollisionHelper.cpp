/*
 * Tests one object against a list, cheapest check first: centre distance, then collider type, then
 * the physics engine's penetration query, stopping at the first real overlap.
 */
#include "game/glitter/CollisionHelper.h"

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

bool CollisionHelper::DoesIntersectWithOtherSpawnedObjects(
    gp::GameObject* target, const std::vector<gp::Ref<gp::GameObject>>& objectsToCheck, float distance) {
    gp::Collider* targetCollider = target ? target->GetComponent<gp::Collider>() : nullptr;
    // Checked before the empty list, so a target without a collider counts as overlapping even
    // when there is nothing to compare it with.
    if (!targetCollider) return true;
    if (objectsToCheck.empty()) return false;
    const gp::Vec3 targetPosition = target->GetTransform()->GetPosition();
    const gp::Quat targetRotation = target->GetTransform()->GetRotation();
    for (const gp::Ref<gp::GameObject>& handle : objectsToCheck) {
        gp::GameObject* other = handle.Get();
        if (!other || other == target) continue;
        const gp::Vec3 position = other->GetTransform()->GetPosition();
        const gp::Vec3 d = position - targetPosition;
        // Compares squared lengths to spare a square root: with a distance of 2, an offset of
        // length 1.5 passes as 2.25 < 4, and exactly 2 is skipped.
        if (!(glm::dot(d, d) < distance * distance)) continue;
        gp::Collider* collider = other->GetComponent<gp::Collider>();
        if (!collider) continue;
        if (auto* mesh = dynamic_cast<gp::MeshCollider*>(collider); mesh && !mesh->IsConvex()) {
            gp::Log::Warning(gp::Str("Overlapping will happen. ", other->GetName(),
                                     " needs a convex mesh collider (", other->GetPath(), ")"));
            continue;
        }
        gp::Vec3 direction;
        float depth = 0.0f;
        // Direction and depth are required outputs that go unused; only the yes or no matters.
        if (gp::Physics::ComputePenetration(targetCollider, targetPosition, targetRotation, collider,
                                            position, other->GetTransform()->GetRotation(), &direction,
                                            &depth)) {
            return true;
        }
    }
    return false;
}
