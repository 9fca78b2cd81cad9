#pragma once
// Links a converted entity back to the transform of the scene object it was made from, for
// objects that stay in the scene beside their entity. Read the transform with
// Ref<Transform>(ObjectTable::Find(...)) semantics: a destroyed object reads as none.
#include "engine/scene/Object.h"

namespace gp {

struct TransformLink {
    ObjectId transform;
};

}  // namespace gp
