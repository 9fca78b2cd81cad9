/*
 * Checks the basic geometry of spheres, capsules and boxes against values worked out by hand: the
 * contact of a sphere with each shape, the closest points of two segments, and the bounds and
 * inertia of shapes. The first two are tables run through one loop each, with the case name in the
 * failure message. Capsules are given as a radius and half the length of their core segment, along
 * y before rotation, and boxes as half extents.
 */
#include <gtest/gtest.h>

#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/PhysicsComponents.h"

using namespace gp;

TEST(ColliderGeometry, SphereAgainstEachShape) {
    struct Case {
        const char* name;
        ColliderShape shape;
        Quat rotation;
        Vec3 center;
        float radius;
        // Gap between the two surfaces, negative when they overlap; the normal points from the
        // shape towards the sphere.
        float separation;
        Vec3 normal;
    };
    const Quat none(1, 0, 0, 0);
    const Quat lying = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));  // capsule axis along -x
    const Quat turned = glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0));
    const float s2 = std::sqrt(0.5f);
    // The lying capsule reaches 1 + 0.5 along x, so a sphere of radius 0.25 centred at 2 is 0.25
    // away. For a centre inside the box at z = -0.9 the nearest face is 0.1 away, so the
    // separation is -(0.1 + 0.05) = -0.15.
    const Case cases[] = {
        {"apart from a sphere", ColliderShape::Sphere(1), none, {0, 3, 0}, 0.5f, 1.5f, {0, 1, 0}},
        {"into a sphere", ColliderShape::Sphere(1), none, {1.2f, 0, 0}, 0.5f, -0.3f, {1, 0, 0}},
        {"capsule side", ColliderShape::Capsule(0.5f, 1), lying, {0.7f, 1.0f, 0}, 0.25f, 0.25f, {0, 1, 0}},
        {"capsule end cap", ColliderShape::Capsule(0.5f, 1), lying, {2.0f, 0, 0}, 0.25f, 0.25f, {1, 0, 0}},
        {"box face", ColliderShape::Box({1, 0.5f, 2}), none, {0.3f, 0.8f, -1}, 0.1f, 0.2f, {0, 1, 0}},
        {"box edge",
         ColliderShape::Box({1, 1, 1}),
         none,
         {2, 2, 0},
         0.1f,
         std::sqrt(2.0f) - 0.1f,
         {s2, s2, 0}},
        {"box corner",
         ColliderShape::Box({1, 1, 1}),
         none,
         {-2, -2, -2},
         0.0f,
         std::sqrt(3.0f),
         -glm::normalize(Vec3(1))},
        {"centre inside a box leaves by the nearest face",
         ColliderShape::Box({1, 1, 1}),
         none,
         {0.2f, 0, -0.9f},
         0.05f,
         -0.15f,
         {0, 0, -1}},
        {"turned box",
         ColliderShape::Box({1, 1, 1}),
         turned,
         {2, 0, 0},
         0.0f,
         2.0f - std::sqrt(2.0f),
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The shape sits at the origin. The function takes the rotation and its inverse, and for a
        // unit quaternion the conjugate is the inverse.
        const SphereContact r =
            SphereVsShape(c.center, c.radius, c.shape, Vec3(0.0f), c.rotation, glm::conjugate(c.rotation));
        EXPECT_NEAR(r.separation, c.separation, 1e-5f) << c.name;
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(r.normal[a], c.normal[a], 1e-5f) << c.name;
    }
}

TEST(ColliderGeometry, ClosestPointsOnSegments) {
    struct Case {
        const char* name;
        Vec3 p0, p1, q0, q1, onP, onQ;
    };
    // "beyond an end" needs the result clamped to the segment, at x = 1 and not 3. In "parallel
    // overlap" each x from 1 to 2 is equally close, and the test fixes the answer at 1. "a point"
    // has zero length, so nothing may be divided by that length.
    const Case cases[] = {
        {"crossing", {-1, 0, 0}, {1, 0, 0}, {0, -1, 1}, {0, 1, 1}, {0, 0, 0}, {0, 0, 1}},
        {"beyond an end", {0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 1, 0}, {1, 0, 0}, {3, 0, 0}},
        {"parallel overlap", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {3, 1, 0}, {1, 0, 0}, {1, 1, 0}},
        {"a point", {0, 0, 0}, {0, 0, 0}, {-1, 2, 0}, {1, 2, 0}, {0, 0, 0}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        Vec3 onP, onQ;
        ClosestPointsOnSegments(c.p0, c.p1, c.q0, c.q1, &onP, &onQ);
        EXPECT_NEAR(glm::length(onP - c.onP), 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(glm::length(onQ - c.onQ), 0.0f, 1e-5f) << c.name;
    }
}

TEST(ColliderGeometry, BoundsAndMassOfShapes) {
    const Quat turned = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));
    const Aabb capsule = ColliderShape::Capsule(0.5f, 1.0f).WorldBounds({1, 2, 3}, turned);
    // Turned onto x, the capsule reaches 1 + 1 + 0.5 = 2.5 along x and 2 + 0.5 = 2.5 along y.
    EXPECT_NEAR(capsule.max.x, 2.5f, 1e-5f);
    EXPECT_NEAR(capsule.max.y, 2.5f, 1e-5f);
    const Aabb box = ColliderShape::Box({1, 2, 3}).WorldBounds(Vec3(0.0f), turned);
    // The quarter turn about z swaps the box's x and y extents and leaves z alone.
    EXPECT_NEAR(box.max.x, 2.0f, 1e-5f);
    EXPECT_NEAR(box.max.y, 1.0f, 1e-5f);
    EXPECT_NEAR(box.max.z, 3.0f, 1e-5f);

    const PhysicsMass sphere = PhysicsMass::FromShape(ColliderShape::Sphere(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(sphere.inverseMass, 0.5f);
    // A solid sphere's inertia is 2/5 of mass times radius squared: 0.4 * 2 * 0.25 = 0.2, so the
    // inverse is 5.
    EXPECT_FLOAT_EQ(sphere.inverseInertia.x, 1.0f / (0.4f * 2.0f * 0.25f));
    // A capsule with no core segment is a sphere.
    EXPECT_NEAR(ColliderShape::Capsule(0.5f, 0.0f).Inertia(2.0f).x, 0.4f * 2.0f * 0.25f, 1e-5f);
    const Vec3 longCapsule = ColliderShape::Capsule(0.1f, 2.0f).Inertia(1.0f);
    EXPECT_GT(longCapsule.x, 10.0f * longCapsule.y) << "a long capsule turns far more easily about its axis";
    const PhysicsMass kinematic = PhysicsMass::Kinematic();
    // An inverse mass of zero stands for infinite mass: no impulse changes the body's velocity.
    EXPECT_EQ(kinematic.inverseMass, 0.0f);
}
