/*
 * Makes the test behaviours reachable by name and builds animated objects from JSON text. Static
 * registration exposes methods to events, and fields and "glow" to tracks. Handlers append to one
 * process-wide log, which SetUp empties before each test and TakeEvents drains. AnimateOn writes
 * the controller file, adds the Animator and loads the file into it.
 */
#include "tests/engine/animation/AnimationTestSupport.h"

#include "engine/animation/AnimatableProperties.h"
#include "engine/reflect/Reflect.h"

GP_REFLECT(gp::test::EventSink) {
    using gp::test::EventSink;
    t.Base<gp::Behaviour>();
    t.Method("Ping", &EventSink::Ping);
    t.Method("Count", &EventSink::Count);
    t.Method("Weigh", &EventSink::Weigh);
    t.Method("Say", &EventSink::Say);
    t.Method("StopAnimator", &EventSink::StopAnimator);
    t.Method("DestroyObject", &EventSink::DestroyObject);
    t.Method("PlayOther", &EventSink::PlayOther);
    t.Method("Throw", &EventSink::Throw);
}

GP_REFLECT(gp::test::OtherSink) {
    t.Base<gp::Behaviour>();
    t.Method("Ping", &gp::test::OtherSink::Ping);
}

GP_REFLECT(gp::test::Tint) {
    using gp::test::Tint;
    t.Base<gp::Behaviour>();
    t.Field("m_color", &Tint::m_color);
    t.Field("m_amount", &Tint::m_amount);
    t.Field("m_offset", &Tint::m_offset);
    t.Field("m_lit", &Tint::m_lit);
    t.Field("m_count", &Tint::m_count);
}

namespace gp::test {
namespace {

// The bool exists so that its initialiser registers glow before the tests run.
const bool s_tintProperties = [] {
    AnimatableProperties::Register<Tint, float>(
        "glow", [](const Tint& t) { return t.GetGlow(); }, [](Tint& t, float g) { t.SetGlow(g); });
    return true;
}();

}  // namespace

std::vector<std::string>& EventLog() {
    static std::vector<std::string> log;
    return log;
}

void EventSink::StopAnimator() {
    EventLog().push_back("StopAnimator");
    GetComponent<Animator>()->SetEnabled(false);
}

// Logs first and touches no member after the destroy call, since this behaviour goes with its
// object.
void EventSink::DestroyObject() {
    EventLog().push_back("DestroyObject");
    Object::DestroyImmediate(GetGameObject());
}

void EventSink::PlayOther() {
    EventLog().push_back("PlayOther");
    GetComponent<Animator>()->Play("Other");
}

void EventSink::Throw() {
    EventLog().push_back("Throw");
    throw std::runtime_error("handler failed");
}

void AnimationTest::SetUp() {
    EngineTest::SetUp();
    EventLog().clear();
}

Animator* AnimationTest::Animated(const std::string& json, const std::string& name) {
    return AnimateOn(GameObject::Create(name), json);
}

Animator* AnimationTest::AnimateOn(GameObject* go, const std::string& json) {
    // The file is named after the object, so two objects of one name in a test overwrite each
    // other's controller.
    const std::string path = "animation/" + go->GetName() + ".controller.json";
    WriteAsset(path, json);
    Animator* animator = go->AddComponent<Animator>();
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
    EXPECT_TRUE(animator->LoadController(path)) << path;
    return animator;
}

std::vector<std::string> AnimationTest::TakeEvents() {
    auto out = EventLog();
    EventLog().clear();
    return out;
}

}  // namespace gp::test
