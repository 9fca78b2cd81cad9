/*
 * Checks the overlap test that decides whether a spawned object collides with its neighbours,
 * along with random sampling inside a sphere collider and the start state of a pot's capsule. The
 * tests build small scenes of game objects on the engine fixture, call the static helpers directly
 * and compare the results. Most targets and neighbours are unit-wide spheres, so the expected
 * answers follow from the distance between centres.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshPrimitives.h"
#include "game/glitter/ColliderExtension.h"
#include "game/glitter/CollisionHelper.h"
#include "game/interaction/GlitterPot.h"
#include "tests/support/EngineFixture.h"

namespace {

class CollisionHelperTest : public gp::test::EngineTest {
protected:
    gp::GameObject* Sphere(const char* name, gp::Vec3 at, float radius) {
        gp::GameObject* go = gp::GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<gp::SphereCollider>()->SetRadius(radius);
        return go;
    }
};

TEST_F(CollisionHelperTest, OverlapsWithinTheDistanceOnly) {
    gp::GameObject* target = Sphere("target", {0, 0, 0}, 0.5f);
    gp::GameObject* touching = Sphere("touching", {0.8f, 0, 0}, 0.5f);
    gp::GameObject* apart = Sphere("apart", {3, 0, 0}, 0.5f);
    gp::GameObject* bare = gp::GameObject::Create("bare");
    struct Case {
        const char* name;
        gp::GameObject* target;
        std::vector<gp::Ref<gp::GameObject>> list;
        float distance;
        bool expected;
    };
    // The centres of target and touching are 0.8 apart and their radii add up to 1.0, so they
    // overlap; the limit of 2.0 lets the pair be tested, while 0.5 and exactly 0.8 rule it out. A
    // target without a collider gives true even with an empty list.
    const Case cases[] = {
        {"overlapping neighbour", target, {apart, touching}, 2.0f, true},
        {"neighbour beyond the distance is not tested", target, {touching}, 0.5f, false},
        {"distance is strict", target, {touching}, 0.8f, false},
        {"apart", target, {apart}, 10.0f, false},
        {"empty list", target, {}, 10.0f, false},
        {"target without collider", bare, {}, 10.0f, true},
        {"the target itself and objects without colliders are passed over",
         target,
         {target, bare, nullptr},
         10.0f,
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(c.target, c.list, c.distance),
                  c.expected)
            << c.name;
    }
    // A destroyed object in the list is passed over too, found gone by its handle alone.
    const gp::Ref<gp::GameObject> gone(touching);
    // While alive, this sphere overlaps the target well within 10, so false below can only come
    // from skipping the dead handle.
    gp::Object::DestroyImmediate(touching);
    EXPECT_FALSE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {apart, gone}, 10.0f));
}

TEST_F(CollisionHelperTest, NonConvexMeshCollidersAreReportedAndPassedOver) {
    gp::GameObject* target = Sphere("target", {0, 0, 0}, 0.5f);
    gp::GameObject* mesh = gp::GameObject::Create("Rock");
    auto* collider = mesh->AddComponent<gp::MeshCollider>();
    collider->SetMesh(gp::MeshPrimitives::Box());
    gp::test::LogCapture log;
    EXPECT_FALSE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {mesh}, 5.0f));
    EXPECT_TRUE(log.Contains("Overlapping will happen. Rock needs a convex mesh collider")) << log.All();
    // The same pair now counts as overlapping, so the false above came from the non-convex mesh
    // and not from the placement.
    collider->SetConvex(true);
    EXPECT_TRUE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {mesh}, 5.0f));
}

TEST_F(CollisionHelperTest, RandomPointInSphereUsesRadiusTimesLocalScaleX) {
    gp::GameObject* go = Sphere("s", {10, 0, 0}, 0.5f);
    // Unequal scales show that x alone counts: 0.5 x 4 gives a radius of 2, whereas y or z would
    // give 0.5.
    go->GetTransform()->SetLocalScale({4, 1, 1});
    float farthest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const gp::Vec3 p = ColliderExtension::RandomPointInSphere(*go->GetComponent<gp::SphereCollider>());
        const float d = glm::length(p - gp::Vec3(10, 0, 0));
        ASSERT_LE(d, 2.0f + 1e-5f);
        farthest = std::max(farthest, d);
    }
    EXPECT_GT(farthest, 1.8f) << "fills the whole sphere of radius 0.5 x 4";
}

TEST_F(CollisionHelperTest, APotDisablesItsCapsuleWhenCreated) {
    gp::GameObject* pot = gp::GameObject::Create("Pot");
    // Kept inactive during assembly, so the pot wakes only at SetActive(true), with its capsule
    // already attached.
    pot->SetActive(false);
    auto* capsule = pot->AddComponent<gp::CapsuleCollider>();
    pot->AddComponent<GlitterPot>();
    pot->GetTransform()->SetPosition({1, 2, 3});
    pot->SetActive(true);
    EXPECT_FALSE(capsule->IsEnabled()) << "pouring enables it";
}

}  // namespace
