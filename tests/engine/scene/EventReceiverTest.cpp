// Scene objects as event receivers: once destroyed, however that happened and whether or not they
// unsubscribed, they are never called again and their subscriptions are dropped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/MulticastEvent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

// The event outlives each case and each test, so the case loop and TearDown both clear it; a
// subscription left over would be called by the next raise and throw off Count().
MulticastEvent<int> s_event;

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Receiver : public Behaviour {
public:
    // Selects whether OnDestroy gives up the subscription itself or leaves that to the event. Both
    // settings must end with the same calls and the same count.
    bool m_unsubscribes = false;
    void Subscribe() { s_event.Subscribe(this, &Receiver::OnEvent); }
    void OnEvent(int i) { Calls().push_back(GetName() + std::to_string(i)); }
    void OnDestroy() override {
        if (m_unsubscribes) s_event.Unsubscribe(this, &Receiver::OnEvent);
    }
};

// Destroys its target at once from inside a raise.
class Killer : public Behaviour {
public:
    // Held as a Ref because the target can be gone by the time the handler runs; Get() is tested
    // for null before the destroy.
    Ref<GameObject> m_target;
    void OnEvent(int) {
        Calls().push_back("killer");
        if (GameObject* t = m_target.Get()) Object::DestroyImmediate(t);
    }
};

// Not a scene object, and subscribed last in each case. Its entry in Calls() shows that a raise
// carries on past a receiver that is gone.
struct Plain {
    void OnEvent(int i) { Calls().push_back("plain" + std::to_string(i)); }
};

class EventReceiverTest : public test::EngineTest {
protected:
    void TearDown() override {
        s_event.Clear();
        Calls().clear();
        test::EngineTest::TearDown();
    }
};

TEST_F(EventReceiverTest, ADestroyedReceiverIsNeverCalledAgain) {
    enum class How { AT_ONCE, END_OF_FRAME, WITH_ITS_SCENE, BY_AN_EARLIER_HANDLER };
    struct Case {
        const char* name;
        How how;
        bool unsubscribes;
    };
    const Case cases[] = {
        {"destroyed at once", How::AT_ONCE, false},
        {"destroyed at once, unsubscribing", How::AT_ONCE, true},
        {"destroyed at the end of the frame", How::END_OF_FRAME, false},
        {"destroyed at the end of the frame, unsubscribing", How::END_OF_FRAME, true},
        {"unloaded with its scene", How::WITH_ITS_SCENE, false},
        {"unloaded with its scene, unsubscribing", How::WITH_ITS_SCENE, true},
        {"destroyed by an earlier handler of the same raise", How::BY_AN_EARLIER_HANDLER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_event.Clear();
        Calls().clear();
        // The scene is registered empty, loaded by one frame and then made active, so that the
        // objects created below belong to it and go when it is unloaded.
        if (c.how == How::WITH_ITS_SCENE) {
            SceneManager::RegisterScene("Level", nlohmann::json{{"objects", nlohmann::json::array()}});
            SceneManager::LoadScene("Level");
            Frame();
            SceneManager::SetActiveScene(SceneManager::GetSceneByName("Level"));
        }
        // A Ref rather than a raw pointer, because in the scene case the killer is unloaded along
        // with the receiver. The cleanup at the end of the loop asks it whether there is still
        // anything to destroy.
        const Ref<GameObject> killerObject = GameObject::Create("killer");
        Killer* killer = killerObject->AddComponent<Killer>();
        // Handlers run in the order they subscribed, so the killer has to subscribe before the
        // receiver. Raise(1) then reaches the killer first, which destroys "r" before its turn:
        // the calls are "killer", "plain1" with no "r1".
        if (c.how == How::BY_AN_EARLIER_HANDLER) s_event.Subscribe(killer, &Killer::OnEvent);
        GameObject* object = GameObject::Create("r");
        Receiver* receiver = object->AddComponent<Receiver>();
        receiver->m_unsubscribes = c.unsubscribes;
        receiver->Subscribe();
        killer->m_target = object;
        Plain plain;
        s_event.Subscribe(&plain, &Plain::OnEvent);

        switch (c.how) {
            case How::AT_ONCE:
                Object::DestroyImmediate(object);
                break;
            // Destroy() only marks the object, so a raise before the frame ends still reaches it.
            // The log is cleared afterwards so that "r0" and "plain0" do not mix with the calls of
            // the raise under test.
            case How::END_OF_FRAME:
                Object::Destroy(object);
                s_event.Raise(0);
                EXPECT_EQ(Calls(), (std::vector<std::string>{"r0", "plain0"}))
                    << "alive until the frame ends";
                Calls().clear();
                Frame();
                break;
            case How::WITH_ITS_SCENE:
                SceneManager::UnloadSceneAsync("Level");
                Frame();
                break;
            case How::BY_AN_EARLIER_HANDLER:
                break;
        }
        s_event.Raise(1);
        const std::vector<std::string> expected = c.how == How::BY_AN_EARLIER_HANDLER
                                                      ? std::vector<std::string>{"killer", "plain1"}
                                                      : std::vector<std::string>{"plain1"};
        EXPECT_EQ(Calls(), expected);
        // Those left are plain, plus the killer in the one case where it subscribed.
        const std::size_t others = c.how == How::BY_AN_EARLIER_HANDLER ? 2u : 1u;
        EXPECT_EQ(s_event.Count(), others) << "the gone receiver no longer counts";

        // A new object may take the old one's memory and slot; it is not called for the old
        // subscription, and unsubscribing it leaves the others alone.
        Calls().clear();
        GameObject* next = GameObject::Create("n");
        Receiver* newcomer = next->AddComponent<Receiver>();
        s_event.Raise(2);
        EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "n2"), 0);
        // The newcomer never subscribed, so this has to remove nothing, even if it sits at the
        // address the old receiver had.
        s_event.Unsubscribe(newcomer, &Receiver::OnEvent);
        EXPECT_EQ(s_event.Count(), others);
        if (GameObject* k = killerObject.Get()) Object::DestroyImmediate(k);
        Object::DestroyImmediate(next);
        // plain is a local of this iteration and has no destructor to end its subscription, so it
        // is removed before its address goes stale.
        s_event.Unsubscribe(&plain, &Plain::OnEvent);
    }
}

}  // namespace
}  // namespace gp
