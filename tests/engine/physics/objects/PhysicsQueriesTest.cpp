// Penetration between two collider components at given poses, overlap with a sphere, raycasts.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshPrimitives.h"
#include "tests/engine/physics/objects/ObjectPhysicsTest.h"

using namespace gp;
using namespace gp::test;

namespace {

using PhysicsQueriesTest = ObjectPhysicsTest;

// Objects stand at (50, 50, 50), far from the poses used in the penetration cases, so a result
// computed from the transform instead of the passed pose would come out wrong.
SphereCollider* Sphere(float radius, const Vec3& scale = Vec3(1)) {
    auto* c = Make("sphere", {50, 50, 50}, scale)->AddComponent<SphereCollider>();
    c->SetRadius(radius);
    return c;
}

// Sorted, so that the expectations do not depend on the order in which a query returns its
// colliders.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (const Collider* c : colliders) names.push_back(c->GetGameObject()->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Each distance is the depth along the shortest way out. For two spheres of radius 0.5 with
// centres 0.8 apart it is 1.0 - 0.8 = 0.2, and A moves away from B. The object's scale still
// applies although its position and rotation are replaced: a scale of 2 gives radius 1, and 1.5 -
// 1.3 is again 0.2.
TEST_F(PhysicsQueriesTest, PenetrationBetweenCollidersAtGivenPoses) {
    const Quat none(1, 0, 0, 0);
    struct Case {
        const char* name;
        std::function<Collider*()> a;
        Vec3 positionA;
        Quat rotationA;
        std::function<Collider*()> b;
        Vec3 positionB;
        bool overlap;
        Vec3 direction;  // moves A out of B
        float distance;
    } const cases[] = {
        {"two spheres",
         [] { return Sphere(0.5f); },
         {0, 0, 0},
         none,
         [] { return Sphere(0.5f); },
         {0.8f, 0, 0},
         true,
         {-1, 0, 0},
         0.2f},
        {"two spheres apart",
         [] { return Sphere(0.5f); },
         {0, 0, 0},
         none,
         [] { return Sphere(0.5f); },
         {1.2f, 0, 0},
         false,
         {},
         0},
        {"the object's scale applies",
         [] { return Sphere(0.5f, Vec3(2)); },
         {0, 0, 0},
         none,
         [] { return Sphere(0.5f); },
         {1.3f, 0, 0},
         true,
         {-1, 0, 0},
         0.2f},
        {"box under a sphere",
         [] {
             // The box's top is at y = 1 and the sphere's lowest point at 1.3 - 0.5 = 0.8, so the
             // box has to go down by 0.2.
             auto* c = Make("box", {50, 50, 50})->AddComponent<BoxCollider>();
             c->SetSize(Vec3(2));
             return c;
         },
         {0, 0, 0},
         none,
         [] { return Sphere(0.5f); },
         {0, 1.3f, 0},
         true,
         {0, -1, 0},
         0.2f},
        {"the box's centre moves with the pose",
         [] {
             // The centre offset lifts the box to y from 0 to 2, and the sphere's lowest point is
             // 1.8. Without the offset the two would be 0.8 apart.
             auto* c = Make("box", {50, 50, 50})->AddComponent<BoxCollider>();
             c->SetSize(Vec3(2));
             c->SetCenter({0, 1, 0});
             return c;
         },
         {0, 0, 0},
         none,
         [] { return Sphere(0.5f); },
         {0, 2.3f, 0},
         true,
         {0, -1, 0},
         0.2f},
        {"a long thin box turned upright by the given rotation",
         [] {
             // Upright, the bar is only 0.1 wide on each side of x = 0, and the sphere's left edge
             // is at x = 0, which leaves a depth of 0.1. Left lying along x, it would be pushed
             // out along another axis.
             auto* c = Make("bar", {50, 50, 50})->AddComponent<BoxCollider>();
             c->SetSize({4, 0.2f, 0.2f});
             return c;
         },
         {0, 0, 0},
         EulerDegrees(0, 0, 90),
         [] { return Sphere(0.5f); },
         {0.5f, 0, 0},
         true,
         {-1, 0, 0},
         0.1f},
        {"a capsule along x reaches a sphere at its tip",
         [] {
             // Height includes the caps, so the tip is at x = 1.5 and overlaps the sphere's left
             // edge at 1.3 by 0.2.
             auto* c = Make("capsule", {50, 50, 50})->AddComponent<CapsuleCollider>();
             c->SetHeight(3);
             c->SetDirection(CapsuleCollider::Direction::X);
             return c;
         },
         {0, 0, 0},
         none,
         [] { return Sphere(0.5f); },
         {1.8f, 0, 0},
         true,
         {-1, 0, 0},
         0.2f},
        {"the same capsule upright does not",
         [] {
             // With the direction left at its default the length runs along y, so the side is only
             // at x = 0.5, short of the sphere's edge at 1.3.
             auto* c = Make("capsule", {50, 50, 50})->AddComponent<CapsuleCollider>();
             c->SetHeight(3);
             return c;
         },
         {0, 0, 0},
         none,
         [] { return Sphere(0.5f); },
         {1.8f, 0, 0},
         false,
         {},
         0},
        {"a convex mesh as its bounding box",
         [] {
             // The cube's face at x = 0.5 and the sphere's edge at 0.3 overlap by 0.2, the depth a
             // box collider of the same size would give.
             auto* c = Make("mesh", {50, 50, 50})->AddComponent<MeshCollider>();
             c->SetMesh(MeshPrimitives::Box());
             c->SetConvex(true);
             return c;
         },
         {0, 0, 0},
         none,
         [] { return Sphere(0.5f); },
         {0.8f, 0, 0},
         true,
         {-1, 0, 0},
         0.2f},
        {"a non-convex mesh has no inside",
         [] {
             // The sphere even crosses the face at x = 0.5, yet no penetration is expected: bare
             // triangles enclose no volume that a shape could be pushed out of.
             auto* c = Make("mesh", {50, 50, 50})->AddComponent<MeshCollider>();
             c->SetMesh(MeshPrimitives::Box());
             return c;
         },
         {0, 0, 0},
         none,
         [] { return Sphere(0.5f); },
         {0.2f, 0, 0},
         false,
         {},
         0},
        {"no collider",
         [] { return nullptr; },
         {0, 0, 0},
         none,
         [] { return Sphere(0.5f); },
         {0, 0, 0},
         false,
         {},
         0},
    };
    for (const Case& c : cases) {
        // May be null, as in the last case; the query must then answer false.
        Collider* a = c.a();
        Collider* b = c.b();
        // Start values that no case expects, so a query that reports an overlap without writing
        // its outputs fails the comparisons below.
        Vec3 direction(7);
        float distance = 7;
        const bool overlap = Physics::ComputePenetration(a, c.positionA, c.rotationA, b, c.positionB,
                                                         Quat(1, 0, 0, 0), &direction, &distance);
        EXPECT_EQ(overlap, c.overlap) << c.name;
        // The outputs are compared only when both sides agree on an overlap; a disagreement has
        // already been reported above.
        if (overlap && c.overlap) {
            ExpectNear(direction, c.direction, 1e-4f, c.name);
            EXPECT_NEAR(distance, c.distance, 1e-4f) << c.name;
        }
    }
}

// The query sphere of radius 0.75 meets the near surfaces of "ball", "trigger" and "layered", each
// 0.5 from the origin. "far" starts at 2.5, and "off" sits right at the centre, so only its
// disabled state keeps it out.
TEST_F(PhysicsQueriesTest, OverlapSphereFindsEnabledCollidersByShapeLayerAndTriggerFlag) {
    Make("ball", {1, 0, 0})->AddComponent<SphereCollider>();
    Make("trigger", {-1, 0, 0})->AddComponent<BoxCollider>()->SetIsTrigger(true);
    Make("far", {3, 0, 0})->AddComponent<SphereCollider>();
    Make("off", {0, 0, 0})->AddComponent<SphereCollider>()->SetEnabled(false);
    GameObject* layered = Make("layered", {0, 1, 0});
    layered->AddComponent<SphereCollider>();
    // Set after the collider was added, so the query has to see the layer the object has now.
    layered->SetLayer(3);
    // A hollow cube of triangles: met by a sphere near a face, not by one at its middle.
    auto* shell = Make("shell", {0, -10, 0}, Vec3(4))->AddComponent<MeshCollider>();
    shell->SetMesh(MeshPrimitives::Box());

    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.75f)),
              (std::vector<std::string>{"ball", "layered", "trigger"}));
    // The last argument leaves triggers out; the layers stay unrestricted.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.75f, Physics::ALL_LAYERS, false)),
              (std::vector<std::string>{"ball", "layered"}));
    // One bit per layer: clearing bit 3 removes "layered" and nothing else.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.75f, ~(1u << 3))),
              (std::vector<std::string>{"ball", "trigger"}));
    // The shell's faces are 2 from its middle. A sphere at 1.8 with radius 0.3 reaches 2.1 and
    // touches one; from the middle the same radius falls far short.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, -10, 1.8f}, 0.3f)), (std::vector<std::string>{"shell"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, -10, 0}, 0.3f).empty());
}

TEST_F(PhysicsQueriesTest, RaycastsReportTheNearestSurface) {
    // The top lies at y = 0, the underside at y = -1 and the edges at x and z = 10 and -10.
    // Several rays below depend on these: the one at x = 12 passes the edge and can reach the ramp
    // from beneath.
    GameObject* floor = Make("floor", {0, -0.5f, 0}, {20, 1, 20});
    floor->AddComponent<BoxCollider>();
    Make("ball", {0, 2, 0})->AddComponent<SphereCollider>();
    auto* capsule = Make("capsule", {4, 1, 0})->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    Make("zone", {-4, 1, 0})->AddComponent<SphereCollider>()->SetIsTrigger(true);
    // A ramp of triangles: a 10 x 10 plane tilted 45 degrees about z, through (10, 0, 0).
    auto* ramp = Make("ramp", {10, 0, 0}, Vec3(1), EulerDegrees(0, 0, 45))->AddComponent<MeshCollider>();
    // Tilted, the surface follows y = x - 10. A ray down at x = 11 from y = 5 meets it at y = 1
    // after 4 units, and a ray up at x = 12 from y = -5 meets it at y = 2 after 7.
    ramp->SetMesh(MeshPrimitives::Plane());

    const float r2 = 0.70710678f;
    struct Case {
        const char* name;
        Vec3 origin, direction;
        float maxDistance;
        bool hitTriggers;
        const char* collider;  // nullptr: no hit
        // In world units, whatever the length of the direction: the first ray has direction (0,
        // -2, 0) and still reports 2.5, from y = 5 to the ball's top at 2.5.
        float distance;
        // Faces the side the ray comes from, so the ramp's normal is reversed when it is hit from
        // beneath. A ray that starts inside the ball reports no hit on it and goes on to the
        // floor.
        Vec3 normal;
    } const cases[] = {
        {"down onto the ball", {0, 5, 0}, {0, -2, 0}, 100, true, "ball", 2.5f, {0, 1, 0}},
        {"down beside it onto the floor", {2, 5, 0}, {0, -1, 0}, 100, true, "floor", 5.0f, {0, 1, 0}},
        {"too short", {2, 5, 0}, {0, -1, 0}, 4.9f, true, nullptr, 0, {}},
        {"sideways into the capsule's side", {0, 1, 0}, {1, 0, 0}, 100, true, "capsule", 3.5f, {-1, 0, 0}},
        {"down onto the capsule's cap", {4, 5, 0}, {0, -1, 0}, 100, true, "capsule", 3.0f, {0, 1, 0}},
        {"a trigger is hit", {-4, 5, 0}, {0, -1, 0}, 100, true, "zone", 3.5f, {0, 1, 0}},
        {"or not", {-4, 5, 0}, {0, -1, 0}, 100, false, "floor", 5.0f, {0, 1, 0}},
        {"from inside the ball, out through it to the floor",
         {0, 2, 0},
         {0, -1, 0},
         100,
         true,
         "floor",
         2.0f,
         {0, 1, 0}},
        {"onto the ramp", {11, 5, 0}, {0, -1, 0}, 100, true, "ramp", 4.0f, {-r2, r2, 0}},
        {"up into the floor's underside", {5, -5, 0}, {0, 1, 0}, 100, true, "floor", 4.0f, {0, -1, 0}},
        {"up onto the ramp's underside, past the floor's edge",
         {12, -5, 0},
         {0, 1, 0},
         100,
         true,
         "ramp",
         7.0f,
         {r2, -r2, 0}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found =
            Physics::Raycast(c.origin, c.direction, c.maxDistance, &hit, Physics::ALL_LAYERS, c.hitTriggers);
        // Stops the test on a mismatch, because the checks below read the hit's collider.
        ASSERT_EQ(found, c.collider != nullptr) << c.name;
        if (!found) continue;
        EXPECT_EQ(hit.collider->GetGameObject()->GetName(), c.collider) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        ExpectNear(hit.normal, c.normal, 1e-4f, c.name);
        // The direction is normalised here to match a distance in world units.
        ExpectNear(hit.point, c.origin + glm::normalize(c.direction) * c.distance, 1e-4f, c.name);
    }
}
