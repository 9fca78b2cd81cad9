// Solid colliders of objects without a dynamic body feed the entity physics step's registry of
// scene colliders, follow their objects there, and leave it when switched off; grains land on them.
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/ObjectPhysics.h"
#include "engine/physics/PhysicsStepSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshPrimitives.h"
#include "tests/engine/physics/objects/ObjectPhysicsTest.h"

using namespace gp;
using namespace gp::test;

namespace {

class StaticFeedTest : public ObjectPhysicsTest {
protected:
    // Looks the step system up on every call and dereferences the result unchecked, so the default
    // world must already have one; the first test asserts that before it calls this.
    StaticColliderSet& Registry() {
        return World::Default().GetSystem<PhysicsStepSystem>()->SceneColliders();
    }
};

}  // namespace

TEST_F(StaticFeedTest, TheEngineFeedsTheDefaultWorldsPhysicsStep) {
    ASSERT_NE(World::Default().GetSystem<PhysicsStepSystem>(), nullptr);
    // Compares addresses: the feed must write into the very set that the step system owns, not
    // into one with equal contents.
    EXPECT_EQ(ObjectPhysics::StaticTarget(), &Registry());
}

TEST_F(StaticFeedTest, OnlySolidCollidersWithoutADynamicBodyAreStatic) {
    // SWITCHED_OFF is a body that is present, not kinematic, but disabled, so in that case only
    // the enabled flag can make the collider static.
    enum class Body { NONE, DYNAMIC, KINEMATIC, SWITCHED_OFF };
    struct Case {
        const char* name;
        bool trigger;
        Body body;
        bool fed;
    } const cases[] = {
        {"plain collider", false, Body::NONE, true},
        {"trigger", true, Body::NONE, false},
        {"on a dynamic body", false, Body::DYNAMIC, false},
        {"on a kinematic body", false, Body::KINEMATIC, true},
        {"on a switched-off body", false, Body::SWITCHED_OFF, true},
        {"trigger on a kinematic body", true, Body::KINEMATIC, false},
    };
    for (const Case& c : cases) {
        GameObject* go = Make(c.name, {0, 0, 0});
        auto* collider = go->AddComponent<BoxCollider>();
        collider->SetIsTrigger(c.trigger);
        if (c.body != Body::NONE) {
            auto* body = go->AddComponent<Rigidbody>();
            body->SetIsKinematic(c.body == Body::KINEMATIC);
            body->SetEnabled(c.body != Body::SWITCHED_OFF);
        }
        // The collider is added as a solid one and changed afterwards, so a frame has to run
        // before the trigger flag is sure to show in the count.
        Frame();
        EXPECT_EQ(Registry().Count(), c.fed ? 1u : 0u) << c.name;
        // Each case removes its object so that the next one starts from an empty registry. No
        // frame runs before the count below: destruction has to take the entry out at once.
        Object::DestroyImmediate(go);
        EXPECT_EQ(Registry().Count(), 0u) << c.name << ": destroyed";
    }
}

TEST_F(StaticFeedTest, SwitchingTheColliderOrItsObjectOffTakesItOutAndBackIn) {
    GameObject* parent = Make("parent", {0, 0, 0});
    GameObject* go = Make("box", {0, 0, 0});
    go->GetTransform()->SetParent(parent->GetTransform());
    auto* box = go->AddComponent<BoxCollider>();
    EXPECT_EQ(Registry().Count(), 1u) << "fed as soon as it is enabled";

    // The switches down to the parent's return are checked without a frame in between, so the
    // registry has to change within each call.
    box->SetEnabled(false);
    EXPECT_EQ(Registry().Count(), 0u);
    box->SetEnabled(true);
    EXPECT_EQ(Registry().Count(), 1u);
    parent->SetActive(false);
    EXPECT_EQ(Registry().Count(), 0u) << "a parent switched off";
    parent->SetActive(true);
    EXPECT_EQ(Registry().Count(), 1u);

    // Turning into a trigger, or gaining a dynamic body, is seen before the next entity step.
    box->SetIsTrigger(true);
    Frame();
    EXPECT_EQ(Registry().Count(), 0u);
    box->SetIsTrigger(false);
    Frame();
    EXPECT_EQ(Registry().Count(), 1u);
    // Unlike the trigger flag above, gaining and losing a body is checked with no frame in
    // between.
    auto* body = go->AddComponent<Rigidbody>();
    EXPECT_EQ(Registry().Count(), 0u);
    Object::DestroyImmediate(body);
    EXPECT_EQ(Registry().Count(), 1u);
}

TEST_F(StaticFeedTest, TheRegisteredColliderFollowsItsObjectsPoseScaleAndSize) {
    GameObject* go = Make("box", {0, 0, 0});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetCenter({0, 1, 0});
    // Feeds the box at its first pose, so that the frame after the changes has to update an
    // existing entry rather than create a correct one.
    Frame();

    go->GetTransform()->SetPosition({3, 0, 0});
    go->GetTransform()->SetRotation(EulerDegrees(0, 0, 90));
    go->GetTransform()->SetLocalScale({2, 1, 1});
    box->SetMaterial({0.9f, 0.1f, 0.0f});
    Frame();
    ASSERT_EQ(Registry().Enabled().size(), 1u);
    // The reference points into the registry, so it is read only before the mesh object below adds
    // a second entry.
    const StaticCollider& fed = Registry().Enabled()[0];
    // Shapes hold half extents: a unit box scaled by (2, 1, 1) gives (1, 0.5, 0.5). The turn does
    // not enter the shape.
    EXPECT_EQ(fed.shape, ColliderShape::Box({1.0f, 0.5f, 0.5f}));
    EXPECT_EQ(fed.material, (PhysicsMaterial{0.9f, 0.1f, 0.0f}));
    // A quarter turn about z takes the offset (0, 1, 0) to (-1, 0, 0), so the centre is expected
    // at (2, 0, 0). The scale leaves it alone, as only x is stretched and the offset has no x.
    const Vec3 center = Vec3(3, 0, 0) + EulerDegrees(0, 0, 90) * Vec3(0, 1, 0);
    ExpectNear(fed.position, center, 1e-5f, "the centre, turned with the object");

    // A mesh collider feeds its bounding box.
    GameObject* meshObject = Make("mesh", {0, -5, 0}, {4, 0.5f, 4});
    meshObject->AddComponent<MeshCollider>()->SetMesh(MeshPrimitives::Box());
    Frame();
    ASSERT_EQ(Registry().Count(), 2u);
    // Searches all entries instead of indexing, so the test does not depend on the order in which
    // colliders are stored.
    bool foundMeshBox = false;
    for (const StaticCollider& c : Registry().Enabled())
        foundMeshBox |= c.shape == ColliderShape::Box({2, 0.25f, 2});
    EXPECT_TRUE(foundMeshBox);
}

TEST_F(StaticFeedTest, AGrainLandsOnABoxColliderAndOnItsNewPlaceAfterItMoved) {
    // A table top whose upper face is at y = 1.1.
    GameObject* table = Make("table", {0, 1, 0}, {4, 0.2f, 4});
    table->AddComponent<BoxCollider>()->SetMaterial({0.8f, 0.0f, 0.0f});

    EntityStore& store = World::Default().Store();
    const float radius = 0.04f;
    auto drop = [&](const Vec3& at) {
        const ColliderShape shape = ColliderShape::Sphere(radius);
        return store.CreateEntityWith(Translation{at}, Rotation{}, PhysicsVelocity{{0, -1, 0}, Vec3(0)},
                                      PhysicsMass::FromShape(shape, 0.002f),
                                      PhysicsCollider{shape, {0.8f, 0, 1.0f}}, PhysicsGravityFactor{},
                                      PhysicsDamping{0.1f, 1.0f});
    };
    const Entity first = drop({0, 2, 0});
    Frame(90);
    // The step may still have jobs running; they must finish before components are read from the
    // store.
    World::Default().CompleteAllJobs();
    // The grain's centre rests one radius above the face, at 1.1 + 0.04 = 1.14.
    EXPECT_NEAR(store.GetComponent<Translation>(first).value.y, 1.1f + radius, 0.01f);
    // The height alone could be caught in passing; the low speed shows that the grain has come to
    // rest.
    EXPECT_LT(glm::length(store.GetComponent<PhysicsVelocity>(first).linear), 0.05f);

    // Moved down by a unit: a new grain lands on the new top, the first one falls to it.
    table->GetTransform()->SetPosition({0, 0, 0});
    // Dropped one unit to the side in x and z, still over the 4 x 4 top but clear of the first
    // grain.
    const Entity second = drop({1, 1, 1});
    Frame(90);
    World::Default().CompleteAllJobs();
    EXPECT_NEAR(store.GetComponent<Translation>(second).value.y, 0.1f + radius, 0.01f);
    // From 1.14 the first grain can get down to 0.14 only if nothing is left at the table's old
    // place.
    EXPECT_NEAR(store.GetComponent<Translation>(first).value.y, 0.1f + radius, 0.01f);
}
