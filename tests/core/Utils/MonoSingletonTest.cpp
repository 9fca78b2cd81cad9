/*
 * Checks a base class that gives a component type one shared instance, made on first read or taken
 * from an object placed by hand. The tests follow that instance through its life: creation, a
 * second candidate, destruction, a new read afterwards and engine shut-down. Init is meant to run
 * once per type and not once per object, so a counter and a value that only Init sets tell the two
 * apart. The last test uses one such singleton to run a coroutine step by step.
 */
#include <gtest/gtest.h>

#include "core/Utils/MonoSingleton.h"
#include "core/Utils/SequenceRunner.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

namespace {

// Counts Init over all Manager objects. It is static and outlives a test, so SetUp sets it back to
// 0.
int s_inits = 0;

class Manager : public LMCore::Utils::MonoSingleton<Manager> {
public:
    int value = 0;

protected:
    void Init() override {
        s_inits++;
        // Nothing else sets this, so a value of 0 means that Init did not run on that object.
        value = 42;
    }
};

class Base : public LMCore::Utils::MonoSingleton<Base> {
protected:
    void Init() override {}
};
class Derived : public Base {};

}  // namespace

GP_REFLECT(Manager) { t.Base<LMCore::Utils::BaseBehaviour>(); }

namespace {

class MonoSingletonTest : public gp::test::EngineTest {
protected:
    void SetUp() override {
        gp::test::EngineTest::SetUp();
        s_inits = 0;
    }
};

TEST_F(MonoSingletonTest, ReadingInstanceCreatesAndInitialisesOnce) {
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(Manager::isTemporaryInstance());
    EXPECT_EQ(m->GetName(), m->GetTypeName()) << "named after the type";
    EXPECT_EQ(m->value, 42);
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(s_inits, 1);
    EXPECT_EQ(m->GetGameObject()->GetScene()->GetName(), "DontDestroyOnLoad");

    // An authored one switched on later removes its own component and leaves its object.
    gp::GameObject* authored = gp::GameObject::Create("Authored");
    // Inactive before the component is added, so the component does not wake until
    // SetActive(true), when the first instance already holds the place.
    authored->SetActive(false);
    authored->AddComponent<Manager>();
    authored->SetActive(true);
    EXPECT_EQ(authored->GetComponent<Manager>(), nullptr);
    EXPECT_TRUE(gp::Ref<gp::GameObject>(authored));
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(s_inits, 1);

    // Destroyed: the next read makes a new one but Init does not run again.
    gp::Ref<Manager> old(m);
    gp::Object::DestroyImmediate(m->GetGameObject());
    EXPECT_FALSE(old);
    Manager* again = Manager::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->value, 0);
    EXPECT_EQ(s_inits, 1);
}

TEST_F(MonoSingletonTest, AnAuthoredInstanceRunsInitWhenSwitchedOn) {
    gp::GameObject* go = gp::GameObject::Create("Managers");
    go->SetActive(false);
    // Adding it to an inactive object runs nothing yet; the count stays 0 until the switch.
    go->AddComponent<Manager>();
    EXPECT_EQ(s_inits, 0);
    go->SetActive(true);
    EXPECT_EQ(s_inits, 1);
    EXPECT_EQ(Manager::Instance(), go->GetComponent<Manager>());
    EXPECT_FALSE(Manager::isTemporaryInstance());
}

TEST_F(MonoSingletonTest, QuittingStopsCreation) {
    Manager* m = Manager::Instance();
    gp::Engine::Quit();
    EXPECT_EQ(Manager::Instance(), m) << "a live instance is still returned";
    gp::Object::DestroyImmediate(m->GetGameObject());
    EXPECT_EQ(Manager::Instance(), nullptr) << "nothing new during shut-down";
}

TEST_F(MonoSingletonTest, TypedInstanceCreatesTheSubclass) {
    // The new object is a Derived but fills Base's single place, so Base::Instance() returns the
    // same one.
    Derived* d = Base::GetTypedInstance<Derived>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Base::Instance(), d);
}

TEST_F(MonoSingletonTest, SequenceRunnerRunsPlainSequences) {
    int steps = 0;
    // The counter is a parameter and not a capture: a coroutine copies its parameters into its own
    // frame, while captures stay in the lambda object.
    auto seq = [](int* s) -> gp::Sequence {
        (*s)++;
        co_await gp::NextFrame{};
        (*s)++;
    };
    // Run goes up to the first co_await at once, giving 1. The next frame resumes the sequence and
    // gives 2.
    LMCore::Utils::SequenceRunner::Instance()->Run(seq(&steps));
    EXPECT_EQ(steps, 1);
    Frame();
    EXPECT_EQ(steps, 2);
}

}  // namespace
