#pragma once
// The standard placement components of entities. TransformSystem combines them into LocalToWorld
// for every entity that has LocalToWorld; a missing part counts as identity.
#include "engine/base/Math.h"

namespace gp {

struct Translation {
    Vec3 value{0.0f};
};

struct Rotation {
    Quat value{1.0f, 0.0f, 0.0f, 0.0f};  // identity (w, x, y, z)
};

struct NonUniformScale {
    Vec3 value{1.0f};
};

// World transform: translation * rotation * scale.
struct LocalToWorld {
    Mat4 value{1.0f};
};

}  // namespace gp
