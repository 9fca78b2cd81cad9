/*
 * Checks that a handle to an interface reads null once the scene object behind it is destroyed,
 * while a handle to a plain object keeps returning its pointer. A behaviour and a plain class
 * implement the same interface, so one reference type is tested in both roles.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/InterfaceRef.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual int Greet() = 0;
};

class GreeterBehaviour : public Behaviour, public IGreeter {
public:
    int Greet() override { return 1; }
};

class PlainGreeter : public IGreeter {
public:
    int Greet() override { return 2; }
};

using InterfaceRefTest = test::EngineTest;

TEST_F(InterfaceRefTest, ReadsNullOnceItsSceneObjectIsDestroyedAndKeepsAPlainOne) {
    GameObject* go = GameObject::Create("greeter");
    IGreeter* onObject = go->AddComponent<GreeterBehaviour>();
    PlainGreeter plain;
    const InterfaceRef<IGreeter> component(onObject), other(&plain), none;

    EXPECT_EQ(component.Get(), onObject);
    EXPECT_EQ(other.Get(), &plain);
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.WasSet());

    // Through the second base: the pointer the interface has is not the object's address.
    Object::DestroyImmediate(go);
    EXPECT_EQ(component.Get(), nullptr);
    // WasSet tells a handle that lost its target from one that was never given a target; Get reads
    // null for the lost one.
    EXPECT_TRUE(component.WasSet());
    EXPECT_EQ(other.Get(), &plain) << "a plain object is its holder's to keep alive";
}

}  // namespace
}  // namespace gp
