#include <gtest/gtest.h>

#include "engine/base/Math.h"

using namespace gp;

TEST(Math, EulerAppliesZThenXThenY) {
    // 90 about y turns forward into right; 90 about x turns forward down.
    const Vec3 f(0, 0, 1);
    Vec3 a = EulerDegrees(0, 90, 0) * f;
    EXPECT_NEAR(a.x, 1, 1e-5);
    EXPECT_NEAR(a.z, 0, 1e-5);
    Vec3 b = EulerDegrees(90, 0, 0) * f;
    EXPECT_NEAR(b.y, -1, 1e-5);
    // Round trip through the inverse for a few general angles.
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(300, 45, 170), Vec3(80, 359, 1)}) {
        Quat q = EulerDegrees(e);
        Quat r = EulerDegrees(ToEulerDegrees(q));
        EXPECT_NEAR(std::abs(glm::dot(q, r)), 1.0f, 1e-5) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(Math, LookRotationMapsAxes) {
    Quat q = LookRotation(Vec3(1, 0, 0), Vec3(0, 1, 0));
    Vec3 f = q * Vec3(0, 0, 1), u = q * Vec3(0, 1, 0);
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(u.y, 1, 1e-5);
}
