// Rigid bodies of scene objects: they fall under gravity onto static colliders and come to rest on
// them, and forces of each mode change their velocity as the mode says.
#include <functional>

#include "engine/base/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/objects/ObjectPhysicsTest.h"

using namespace gp;
using namespace gp::test;

namespace {

using RigidbodyTest = ObjectPhysicsTest;
constexpr float DT = Time::FIXED_DELTA_TIME;

}  // namespace

// The rest height is half the shape's vertical extent: the upright capsule stands on a half height
// of 1, and the same capsule on its side lies on its radius of 0.25.
TEST_F(RigidbodyTest, BodiesFallOntoABoxAndRestOnItsTop) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> addCollider;
        Quat rotation;
        float restHeight;  // of the object's origin above the floor's top
    } const cases[] = {
        {"sphere", [](GameObject* go) { go->AddComponent<SphereCollider>()->SetRadius(0.5f); },
         Quat(1, 0, 0, 0), 0.5f},
        {"box", [](GameObject* go) { go->AddComponent<BoxCollider>(); }, Quat(1, 0, 0, 0), 0.5f},
        {"upright capsule", [](GameObject* go) { go->AddComponent<CapsuleCollider>()->SetRadius(0.25f); },
         Quat(1, 0, 0, 0), 1.0f},
        {"capsule lying along z",
         [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->SetRadius(0.25f);
             c->SetDirection(CapsuleCollider::Direction::Z);
         },
         Quat(1, 0, 0, 0), 0.25f},
        {"box turned 45 degrees about y", [](GameObject* go) { go->AddComponent<BoxCollider>(); },
         EulerDegrees(0, 45, 0), 0.5f},
    };
    GameObject* floor = Make("floor", {0, -0.5f, 0}, {20, 1, 20});  // top at y = 0
    floor->AddComponent<BoxCollider>();
    for (const Case& c : cases) {
        GameObject* go = Make(c.name, {1, 3, -1}, Vec3(1), c.rotation);
        c.addCollider(go);
        auto* body = go->AddComponent<Rigidbody>();
        // 150 steps are 2.5 seconds. The longest fall, 2.75 units for the lying capsule, takes
        // about 0.75, so the rest of the time is for settling; the next 30 steps then show any
        // slow drift.
        Frame(150);
        const Vec3 settled = go->GetTransform()->GetPosition();
        Frame(30);
        const Vec3 later = go->GetTransform()->GetPosition();
        EXPECT_NEAR(settled.y, c.restHeight, 0.01f) << c.name;
        EXPECT_NEAR(settled.x, 1.0f, 1e-4f) << c.name << ": a straight fall stays straight";
        EXPECT_LT(glm::length(later - settled), 1e-3f) << c.name << ": rests without creeping";
        // A loose bound that leaves room for one step of gravity, 9.81 / 60 = 0.16.
        EXPECT_LT(glm::length(body->GetVelocity()), 0.2f) << c.name;
        // The next body starts from the same spot, so this one must be gone before it falls.
        Object::DestroyImmediate(go);
    }
}

TEST_F(RigidbodyTest, ASlidingBodyIsStoppedByFrictionAndABouncyOneBounces) {
    GameObject* floor = Make("floor", {0, -0.5f, 0}, {40, 1, 40});
    auto* floorBox = floor->AddComponent<BoxCollider>();
    floorBox->SetMaterial({0.5f, 0.0f, 0.0f});

    GameObject* slider = Make("slider", {0, 0.5f, 0});
    slider->AddComponent<BoxCollider>()->SetMaterial({0.5f, 0.0f, 0.0f});
    auto* sliding = slider->AddComponent<Rigidbody>();
    sliding->SetVelocity({4, 0, 0});
    // Coulomb friction: a = mu * g, so it stops after v^2 / (2 mu g).
    Frame(120);
    // Braking at 0.5 * 9.81 = 4.9 takes the speed of 4 to zero in about 0.82 seconds, well within
    // the 2 seconds run, after 16 / 9.81 = 1.63 units.
    EXPECT_LT(glm::length(sliding->GetVelocity()), 1e-3f);
    EXPECT_NEAR(slider->GetTransform()->GetPosition().x, 16.0f / (2 * 0.5f * 9.81f), 0.1f);

    // Placed away from the slider's path but still over the floor, which reaches 20 each way.
    GameObject* ball = Make("ball", {10, 2, 10});
    // The floor's matching value is 0, yet the rebound expected below keeps the full 0.8, so the
    // pair must not use an average of the two.
    ball->AddComponent<SphereCollider>()->SetMaterial({0.5f, 0.8f, 0.0f});
    ball->AddComponent<Rigidbody>();
    float highestAfterBounce = 0.0f;
    bool bounced = false;
    for (int i = 0; i < 90; ++i) {
        Frame();
        const float y = ball->GetTransform()->GetPosition().y;
        // Upward speed marks the first bounce. Heights before it are ignored, since the start at y
        // = 2 would otherwise be the highest. The flag stays set, so later, lower bounces cannot
        // reduce the maximum.
        bounced |= ball->GetComponent<Rigidbody>()->GetVelocity().y > 0.0f;
        if (bounced) highestAfterBounce = std::max(highestAfterBounce, y);
    }
    // From 1.5 above the floor with 0.8 of the speed back: about 0.64 of the height.
    EXPECT_TRUE(bounced);
    // The ball's origin is one radius above the floor at contact, hence the 0.5. Height goes with
    // the square of speed, so 0.8 * 0.8 * 1.5 gives 0.96.
    EXPECT_NEAR(highestAfterBounce - 0.5f, 0.64f * 1.5f, 0.1f);
}

// The two continuous modes are multiplied by the step time and the two instant ones are not; FORCE
// and IMPULSE are also divided by the mass, so a push of 4 on 2 kg gives 2. A kinematic body
// ignores the push.
TEST_F(RigidbodyTest, ForceModesChangeTheVelocityAsTheySay) {
    struct Case {
        ForceMode mode;
        bool kinematic;
        Vec3 velocity;  // after one step of a 2 kg body pushed with (4, 0, 0)
    } const cases[] = {
        {ForceMode::FORCE, false, {2 * DT, 0, 0}},     {ForceMode::ACCELERATION, false, {4 * DT, 0, 0}},
        {ForceMode::IMPULSE, false, {2, 0, 0}},        {ForceMode::VELOCITY_CHANGE, false, {4, 0, 0}},
        {ForceMode::VELOCITY_CHANGE, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::string name =
            "mode " + std::to_string(static_cast<int>(c.mode)) + (c.kinematic ? " kinematic" : "");
        GameObject* go = Make("body", {0, 10, 0});
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(2);
        body->SetUseGravity(false);
        body->SetIsKinematic(c.kinematic);
        body->AddForce({4, 0, 0}, c.mode);
        EXPECT_EQ(body->GetVelocity(), Vec3(0)) << name << ": waits for the step";
        Frame();
        ExpectNear(body->GetVelocity(), c.velocity, 1e-5f, name);
        // The position moves with the velocity after the push, not before it: the impulse case
        // travels 2 / 60 in its first step.
        ExpectNear(go->GetTransform()->GetPosition(), Vec3(0, 10, 0) + c.velocity * DT, 1e-5f,
                   name + ": moved");
        // Nothing is added before this second step, so a push that was not cleared would show: the
        // impulse case would reach 4 instead of staying at 2.
        Frame();
        ExpectNear(body->GetVelocity(), c.velocity, 1e-5f, name + ": a force lasts one step");
        Object::DestroyImmediate(go);
    }
}

TEST_F(RigidbodyTest, GravityAndDragActOnlyOnEnabledDynamicBodies) {
    GameObject* falling = Make("falling", {0, 0, 0});
    auto* fallingBody = falling->AddComponent<Rigidbody>();
    GameObject* dragged = Make("dragged", {5, 0, 0});
    auto* draggedBody = dragged->AddComponent<Rigidbody>();
    draggedBody->SetUseGravity(false);
    draggedBody->SetDrag(2);
    draggedBody->SetVelocity({1, 0, 0});
    GameObject* kinematic = Make("kinematic", {10, 0, 0});
    kinematic->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* off = Make("off", {15, 0, 0});
    // Gravity is left on for this body, so only its disabled state holds it in place.
    off->AddComponent<Rigidbody>()->SetEnabled(false);

    Frame(60);
    // Semi-implicit steps fall a little further than g t^2 / 2.
    EXPECT_NEAR(fallingBody->GetVelocity().y, -9.81f, 1e-3f);
    // Step k moves the body by k * g / 3600, and the sum over 60 steps is g * 61 / 120 = 4.99,
    // against 4.91 for the exact parabola.
    EXPECT_NEAR(falling->GetTransform()->GetPosition().y, -9.81f * 61.0f / 120.0f, 1e-3f);
    // Each step divides the velocity by 1 + drag * DT, here 31 / 30, which leaves about 0.140
    // after 60 steps. The continuous decay e^-2 would give 0.135, outside the tolerance.
    EXPECT_NEAR(draggedBody->GetVelocity().x, std::pow(1.0f / (1.0f + 2.0f * DT), 60.0f), 1e-4f);
    // Compared exactly: neither body may move at all.
    EXPECT_EQ(kinematic->GetTransform()->GetPosition(), Vec3(10, 0, 0));
    EXPECT_EQ(off->GetTransform()->GetPosition(), Vec3(15, 0, 0));
}
