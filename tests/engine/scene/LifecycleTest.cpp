/*
 * Checks the order in which behaviours get their lifecycle hooks as objects are created, enabled,
 * deactivated, run over frames and destroyed, and also handles, object lookup and child order. A
 * recording behaviour appends its hooks to one static list, and a test takes and empties that list
 * after a step, so the next comparison sees just the calls made since. Creation, activation and
 * immediate destruction act inside the call, while Start, the updates and deferred destruction
 * need Frame() from the fixture.
 */
#include <gtest/gtest.h>

#include "engine/base/AppEvents.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRuntime.h"
#include "tests/support/EngineFixture.h"

namespace gp {
namespace {

// The list outlives a single test, so the fixture clears it in SetUp.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Records every hook as "<object>.<hook>".
class Recorder : public Behaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    // GetName is called inside the hook, so the destroy tests also rely on the name still being
    // readable during OnDisable and OnDestroy.
    void Note(const char* hook) { Calls().push_back(GetName() + "." + hook); }
};

// Has no hooks, so it can serve as a second component type or a search target without adding
// entries to Calls().
class Quiet : public Behaviour {};

// Fails in its own Update, to show that the other objects still get their hooks in that frame.
class Thrower : public Behaviour {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

class LifecycleTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // Entries from an earlier test, including any made while its objects were torn down, must
        // not reach this one.
        Calls().clear();
    }
    // Returns the hooks recorded since the last call and empties the list. Tests also call it and
    // drop the result, to get rid of entries made by their own set-up.
    std::vector<std::string> Take() {
        auto out = Calls();
        Calls().clear();
        return out;
    }
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInOrderOverFrames) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"})) << "created active: Awake and OnEnable at once";
    Frame();
    EXPECT_EQ(Take(), (V{"a.Start", "a.Update", "a.LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (V{"a.Update", "a.LateUpdate"}));
    // One Take covers both this call and the frame after it: OnDisable is recorded, and no Update
    // or LateUpdate follows while the behaviour is disabled.
    a->GetComponent<Recorder>()->SetEnabled(false);
    Frame();
    EXPECT_EQ(Take(), (V{"a.OnDisable"}));
    a->GetComponent<Recorder>()->SetEnabled(true);
    EXPECT_EQ(Take(), (V{"a.OnEnable"})) << "Start runs once only";
    Frame();
    EXPECT_EQ(Take(), (V{"a.Update", "a.LateUpdate"}));
}

// Awake waits until the object is really active; a disabled behaviour still wakes up.
TEST_F(LifecycleTest, AwakeWaitsForActivation) {
    // onAdd is what adding the component records, and onActivateParent is what switching the
    // parent on adds afterwards. With both objects inactive the two stay empty, because the
    // child's own flag is still off after the parent comes on.
    struct Case {
        const char* name;
        bool parentActive;
        bool childActive;
        bool enabled;
        V onAdd;
        V onActivateParent;
    };
    const Case cases[] = {
        {"active, enabled", true, true, true, {"c.Awake", "c.OnEnable"}, {}},
        {"active, disabled", true, true, false, {"c.Awake"}, {}},
        {"parent inactive", false, true, true, {}, {"c.Awake", "c.OnEnable"}},
        {"both inactive", false, false, true, {}, {}},
        {"parent inactive, disabled", false, true, false, {}, {"c.Awake"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        GameObject* p = GameObject::Create("p");
        p->SetActive(tc.parentActive);
        GameObject* c = GameObject::Create("c", p->GetTransform());
        c->SetActive(tc.childActive);
        Take();
        Recorder* r = c->AddComponent<Recorder>();
        if (!tc.enabled) {
            // Disabling after the add: for the active cases, undo the OnEnable that just ran.
            r->SetEnabled(false);
            // For "active, disabled" the list holds c.Awake, c.OnEnable and c.OnDisable here, and
            // erasing the last two leaves c.Awake. Under an inactive parent nothing has run yet,
            // so the list is empty before the erasing too.
            auto calls = Take();
            std::erase(calls, "c.OnEnable");
            std::erase(calls, "c.OnDisable");
            EXPECT_EQ(calls, tc.onAdd);
        } else {
            EXPECT_EQ(Take(), tc.onAdd);
        }
        // For a parent that is already active this changes nothing, so those cases expect an empty
        // list.
        p->SetActive(true);
        EXPECT_EQ(Take(), tc.onActivateParent);
        // Destroying the parent takes the child with it, and the Take after it keeps their
        // teardown hooks out of the next case.
        Object::DestroyImmediate(p);
        Take();
    }
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesAndReactivatingEnablesWithoutSecondAwake) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c", p->GetTransform());
    c->AddComponent<Recorder>();
    Take();
    p->SetActive(false);
    EXPECT_EQ(Take(), (V{"c.OnDisable"}));
    // Only the effective state of the child changes; its own flag stays on, which is why switching
    // the parent on again is enough to bring it back.
    EXPECT_FALSE(c->IsActiveInHierarchy());
    EXPECT_TRUE(c->IsActiveSelf());
    p->SetActive(true);
    EXPECT_EQ(Take(), (V{"c.OnEnable"}));
}

TEST_F(LifecycleTest, StartRunsBeforeFirstUpdateEvenWhenEnabledLate) {
    GameObject* a = GameObject::Create("a");
    auto* r = a->AddComponent<Recorder>();
    r->SetEnabled(false);
    // Start is not used up while the behaviour is disabled: after these three frames it still
    // comes before the first Update below. The Take then drops Awake, OnEnable and OnDisable from
    // the set-up.
    Frame(3);
    Take();
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(Take(), (V{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DeferredDestroyWaitsForTheEndOfTheFrame) {
    GameObject* a = GameObject::Create("a");
    GameObject* child = GameObject::Create("child", a->GetTransform());
    // The child's recorder is added before the parent's and is also updated first below, while the
    // destroy hooks go the other way, parent before child.
    child->AddComponent<Recorder>();
    a->AddComponent<Recorder>();
    Frame();
    Take();
    // The handles are made before the destroy because the raw pointers cannot be tested once the
    // objects are gone.
    Ref<GameObject> ra(a), rc(child);
    Ref<Recorder> rr(a->GetComponent<Recorder>());
    Object::Destroy(a);
    EXPECT_TRUE(ra) << "still there until the end of the frame";
    Frame();
    const V calls = Take();
    // The frame still updates it, then the destroy happens at the end.
    EXPECT_EQ(calls, (V{"child.Update", "a.Update", "child.LateUpdate", "a.LateUpdate", "a.OnDisable",
                        "child.OnDisable", "a.OnDestroy", "child.OnDestroy"}));
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rr);
    // Get reports a lost target quietly as null, while the arrow operator throws, so code that may
    // outlive its target has to test the handle first.
    EXPECT_EQ(rr.Get(), nullptr);
    EXPECT_THROW(rr->GetName(), MissingReferenceError);
}

TEST_F(LifecycleTest, ImmediateDestroyRunsHooksNowAndHandlesReadNone) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    GameObject* b = GameObject::Create("b", a->GetTransform());
    b->AddComponent<Recorder>();
    Take();
    Ref<GameObject> ra(a), rb(b);
    Ref<Transform> rt(b->GetTransform());
    Object::DestroyImmediate(a);
    // Teardown makes two passes over the tree: every OnDisable comes before the first OnDestroy,
    // and the parent precedes the child in both.
    EXPECT_EQ(Take(), (V{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rt);
    // A new object may reuse the slot; the old handle still reads none.
    GameObject* fresh = GameObject::Create("fresh");
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST_F(LifecycleTest, RemovingOneComponentLeavesTheObject) {
    GameObject* a = GameObject::Create("a");
    auto* r = a->AddComponent<Recorder>();
    a->AddComponent<Quiet>();
    Take();
    Ref<Recorder> rr(r);
    Object::Destroy(r);
    EXPECT_NE(a->GetComponent<Recorder>(), nullptr) << "deferred: still attached this frame";
    Frame();
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    EXPECT_FALSE(rr);
    EXPECT_NE(a->GetComponent<Quiet>(), nullptr);
    Object::DestroyImmediate(a->GetComponent<Quiet>());
    EXPECT_EQ(a->Components().size(), 1u) << "only the Transform is left";
    // The capture has to exist before the call whose message is tested. Destroying a Transform is
    // refused with a log entry.
    test::LogCapture log;
    Object::Destroy(a->GetTransform());
    EXPECT_TRUE(log.Contains("cannot destroy the Transform"));
}

TEST_F(LifecycleTest, AnExceptionInAHookIsLoggedWithThePathAndTheFrameGoesOn) {
    GameObject* p = GameObject::Create("parent");
    GameObject* bad = GameObject::Create("bad", p->GetTransform());
    bad->AddComponent<Thrower>();
    // This object is added after the failing one, and its full set of hooks below shows that the
    // exception ended neither the update pass nor the frame.
    GameObject* good = GameObject::Create("good");
    good->AddComponent<Recorder>();
    test::LogCapture log;
    Take();
    Frame();
    EXPECT_TRUE(log.Contains("exception in Update of Untitled/parent/bad")) << log.All();
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(Take(), (V{"good.Start", "good.Update", "good.LateUpdate"}));
}

TEST_F(LifecycleTest, PauseAndQuitNoticesReachListeners) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    GameObject* off = GameObject::Create("off");
    off->AddComponent<Recorder>();
    off->SetActive(false);
    Frame();
    Take();
    // Both notices wait in a queue until the next frame, which delivers them in order and ahead of
    // Update. Start is missing from the expected list because the earlier Frame() already ran it.
    AppEvents::QueuePause(true);
    AppEvents::QueuePause(false);
    Frame();
    EXPECT_EQ(Take(), (V{"a.Pause", "a.Resume", "a.Update", "a.LateUpdate"}));
    Engine::Quit();
    Engine::Quit();
    EXPECT_EQ(Take(), (V{"a.Quit"})) << "once, and not to inactive objects";
}

TEST_F(LifecycleTest, FindObjectOfTypeSeesActiveObjectsOfEveryScene) {
    GameObject* hidden = GameObject::Create("hidden");
    hidden->AddComponent<Quiet>();
    hidden->SetActive(false);
    // The default search skips inactive objects; passing true includes them.
    EXPECT_EQ(FindObjectOfType<Quiet>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Quiet>(true), hidden->GetComponent<Quiet>());
    GameObject* keep = GameObject::Create("keep");
    Quiet* q = keep->AddComponent<Quiet>();
    // The object moves to a scene of its own, and the search below still finds it there.
    DontDestroyOnLoad(keep);
    EXPECT_EQ(keep->GetScene()->GetName(), "DontDestroyOnLoad");
    EXPECT_EQ(FindObjectOfType<Quiet>(), q);
    // The two are the one on the inactive object and the one on the persistent object.
    EXPECT_EQ(FindObjectsOfType<Quiet>(true).size(), 2u);
}

TEST_F(LifecycleTest, ChildrenKeepADefinedOrder) {
    GameObject* p = GameObject::Create("p");
    Transform* pt = p->GetTransform();
    for (const char* n : {"a", "b", "c"}) GameObject::Create(n, pt);
    // Reads the children afresh at each call, so one string shows the current order.
    auto names = [&] {
        std::string s;
        for (Transform* t : pt->Children()) s += t->GetGameObject()->GetName();
        return s;
    };
    EXPECT_EQ(names(), "abc");
    // Child 2 is c, so abc becomes cab.
    pt->GetChild(2)->SetAsFirstSibling();
    EXPECT_EQ(names(), "cab");
    // Child 0 is now c. The index 5 is past the end and is taken as the last place, so cab becomes
    // abc again.
    pt->GetChild(0)->SetSiblingIndex(5);
    EXPECT_EQ(names(), "abc");
    EXPECT_EQ(pt->Find("b")->GetSiblingIndex(), 1);
    // Reading is stricter than moving: with three children the valid indices are 0 to 2, and 3
    // throws instead of being clamped.
    EXPECT_THROW(pt->GetChild(3), IndexError);
    GameObject* d = GameObject::Create("d", pt->Find("b"));
    EXPECT_EQ(pt->Find("b/d"), d->GetTransform());
    EXPECT_EQ(pt->Find("b/x"), nullptr);
    // Re-parenting keeps the world pose by default.
    pt->SetLocalPosition({1, 2, 3});
    GameObject* q = GameObject::Create("q");
    q->GetTransform()->SetPosition({5, 5, 5});
    q->GetTransform()->SetParent(pt);
    EXPECT_EQ(q->GetTransform()->GetPosition(), Vec3(5, 5, 5));
    // The parent sits at (1, 2, 3), so keeping the world position (5, 5, 5) gives the local
    // position (4, 3, 2).
    EXPECT_EQ(q->GetTransform()->GetLocalPosition(), Vec3(4, 3, 2));
    // With false the local pose is kept instead. Without a parent the local position (4, 3, 2) is
    // also the world position, so the object moves.
    q->GetTransform()->SetParent(nullptr, false);
    EXPECT_EQ(q->GetTransform()->GetPosition(), Vec3(4, 3, 2));
}

}  // namespace
}  // namespace gp
