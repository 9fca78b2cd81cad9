#pragma once
// Overlap checks between authored objects, for placing things so that they do not sit inside
// each other. Nothing in the game's flow calls it.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class CollisionHelper {
public:
    // Whether the target's collider overlaps the collider of any listed object within `distance`
    // of it (centre to centre, strictly closer). A target without a collider counts as
    // overlapping; listed objects that are gone, the target itself, objects without a collider
    // and non-convex mesh colliders (logged) are passed over. The list holds handles: a list kept
    // across frames may name objects destroyed since.
    static bool DoesIntersectWithOtherSpawnedObjects(
        gp::GameObject* target, const std::vector<gp::Ref<gp::GameObject>>& objectsToCheck, float distance);
};
