// Object physics (with the behaviours' FixedUpdate) and the entity physics step run on one clock:
// frame by frame they take the same number of fixed steps, whatever the frame times, so a body
// moved by each ends every frame in the same place.
#include "engine/base/FrameStages.h"
#include "engine/base/Time.h"
#include "engine/ecs/TransformComponents.h"
#include "engine/ecs/World.h"
#include "engine/physics/PhysicsStepSystem.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/objects/ObjectPhysicsTest.h"

namespace gp::test {
namespace {

int s_fixedUpdates = 0;

class FixedCounter : public Behaviour {
public:
    void FixedUpdate() override { ++s_fixedUpdates; }
};

TEST_F(ObjectPhysicsTest, ObjectAndEntityPhysicsTakeTheSameStepsEveryFrame) {
    struct Case {
        const char* name;
        std::vector<double> frameTimes;
    };
    const Case cases[] = {
        {"steady 60 fps", {1 / 60.0, 1 / 60.0, 1 / 60.0}},
        {"irregular", {0.004, 0.03, 0.011, 1 / 60.0, 0.027, 0.0, 0.009, 0.05, 0.001, 0.02}},
        {"a long frame among short ones", {1 / 60.0, 0.5, 0.006, 1 / 60.0, 2.0, 0.012}},
    };
    const float speed = 6.0f;  // units / s along x, nothing else acting
    PhysicsStepSystem* entitySteps = World::Default().GetSystem<PhysicsStepSystem>();
    ASSERT_NE(entitySteps, nullptr);
    int objectSteps = 0;
    FrameStages::AddFixedStep([&] { ++objectSteps; });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* object = Make("body", {0, 10, 0});
        object->AddComponent<FixedCounter>();
        auto* rigidbody = object->AddComponent<Rigidbody>();
        rigidbody->SetUseGravity(false);
        rigidbody->SetVelocity({speed, 0, 0});
        EntityStore& store = World::Default().Store();
        const Entity entity =
            store.CreateEntityWith(Translation{{0, 10, 0}}, PhysicsVelocity{{speed, 0, 0}, Vec3(0.0f)},
                                   PhysicsMass{}, PhysicsGravityFactor{0.0f});
        Frame(1, 0.0);  // the behaviours start
        int total = 0;
        for (std::size_t f = 0; f < c.frameTimes.size(); ++f) {
            s_fixedUpdates = objectSteps = 0;
            Frame(1, c.frameTimes[f]);
            store.CompleteAllJobs();
            const int steps = Time::FixedStepsThisFrame();
            EXPECT_EQ(objectSteps, steps) << "frame " << f;
            EXPECT_EQ(s_fixedUpdates, steps) << "frame " << f;
            EXPECT_EQ(entitySteps->StepsLastFrame(), steps) << "frame " << f;
            if (c.frameTimes[f] >= 0.5) {
                EXPECT_EQ(steps, Time::MAX_FIXED_STEPS) << "frame " << f;
            }
            total += steps;
            EXPECT_NEAR(object->GetTransform()->GetPosition().x,
                        store.GetComponent<Translation>(entity).value.x, 1e-4f)
                << "frame " << f;
        }
        EXPECT_NEAR(store.GetComponent<Translation>(entity).value.x, speed * Time::FIXED_DELTA_TIME * total,
                    1e-4f);
        store.DestroyEntity(entity);
        Object::DestroyImmediate(object);
    }
}

}  // namespace
}  // namespace gp::test
