#pragma once
// Scene objects with colliders for the object physics tests, in a started engine.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace gp::test {

using ObjectPhysicsTest = EngineTest;

// A live root object.
inline GameObject* Make(const std::string& name, const Vec3& position, const Vec3& scale = Vec3(1.0f),
                        const Quat& rotation = Quat(1, 0, 0, 0)) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetLocalPosition(position);
    go->GetTransform()->SetLocalRotation(rotation);
    go->GetTransform()->SetLocalScale(scale);
    return go;
}

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace gp::test
