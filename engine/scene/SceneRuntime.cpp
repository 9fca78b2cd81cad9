/*
 * Keeps the live side of the scenes in one process-wide state and drives behaviours through their
 * hooks. Activation changes end in SyncBehaviour, which calls Awake, OnEnable and OnDisable and
 * keeps the hook lists and the start queue in step. RunStarts empties that queue and sets
 * m_started, which the three update passes require, so Start is dealt with before the first
 * Update. Hooks may enable, disable or destroy objects while a pass or a tree walk is running, so
 * lists are walked by index and many steps store ids and look them up again in ObjectTable.
 */
#include "engine/scene/SceneRuntime.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/sequence/Sequence.h"

namespace gp {
namespace {

// One hook list: behaviours in the order they were enabled. Removal leaves a hole that is
// compacted after the pass, so a hook may disable others while the list is walked.
struct HookListData {
    // A null entry is a hole. A behaviour's m_listSlot for this list is its index here, so
    // whatever moves an entry must rewrite that slot too.
    std::vector<Behaviour*> items;
    std::size_t holes = 0;
};

// scenes owns the ordinary scenes in creation order. The persistent scene is kept apart, so
// Scenes() does not list it and it cannot become the active one by falling back in DropScene.
struct RuntimeState {
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    // Starts at 1 because PersistentScene gives its scene handle 0.
    int nextSceneHandle = 1;
    HookListData lists[LIST_COUNT];
    // Passes now running on each list. It is a count and not a flag, so a pass started from inside
    // a hook does not let the inner one compact the list under the outer one.
    int iterating[LIST_COUNT] = {};
    // Ids and not pointers, since a behaviour may be destroyed between being enabled and its
    // Start; RunStarts skips an id that no longer resolves.
    std::vector<ObjectId> startQueue;
    std::vector<ObjectId> deferredDestroys;
};

// The function-local static is built on first use, so callers do not depend on the initialization
// order of other globals.
RuntimeState& State() {
    static RuntimeState state;
    return state;
}

// Entry l is the hook bit for list l, so the order must match the LIST_ constants.
constexpr std::uint32_t LIST_BITS[LIST_COUNT] = {HOOK_UPDATE, HOOK_FIXED_UPDATE, HOOK_LATE_UPDATE, HOOK_PAUSE,
                                                 HOOK_QUIT};

}  // namespace

// --- hook calls ----------------------------------------------------------------------------

void SceneRuntime::ReportHookException(const Component* c, const char* hookName, const char* what) {
    Log::Error(Str("exception in ", hookName, " of ", c ? c->GetPath() : std::string("?"), ": ", what));
}

void SceneRuntime::CallHook(Behaviour* b, const char* hookName, const std::function<void()>& hook) {
    Guard(b, hookName, hook);
}

// --- hook lists ------------------------------------------------------------------------------

void SceneRuntime::AddToLists(Behaviour* b) {
    RuntimeState& s = State();
    for (int l = 0; l < LIST_COUNT; ++l) {
        // A slot of 0 or more means the behaviour is already in the list, so a repeated call adds
        // no duplicate.
        if (!(b->m_hookMask & LIST_BITS[l]) || b->m_listSlot[l] >= 0) continue;
        b->m_listSlot[l] = static_cast<int>(s.lists[l].items.size());
        s.lists[l].items.push_back(b);
    }
    // m_startQueued keeps a behaviour that is switched off and on before its Start to a single
    // queue entry.
    if (!b->m_started && !b->m_startQueued) {
        b->m_startQueued = true;
        s.startQueue.push_back(b->GetId());
    }
}

void SceneRuntime::RemoveFromLists(Behaviour* b) {
    RuntimeState& s = State();
    for (int l = 0; l < LIST_COUNT; ++l) {
        const int slot = b->m_listSlot[l];
        if (slot < 0) continue;
        // Erasing here would shift the later entries: a running pass would skip one, and their
        // stored slots would be off by one.
        s.lists[l].items[static_cast<std::size_t>(slot)] = nullptr;
        s.lists[l].holes++;
        b->m_listSlot[l] = -1;
        // Outside a pass the hole is closed at once; during one, Dispatch closes it when the
        // outermost pass on this list ends.
        if (s.iterating[l] == 0) CompactList(l);
    }
}

// Closes the holes in place and keeps the order. With items [A, null, C], C moves from slot 2 to
// slot 1 and the size becomes 2. It must not run during a pass, whose index would then point at
// the wrong entry.
void SceneRuntime::CompactList(int l) {
    HookListData& list = State().lists[l];
    if (list.holes == 0) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.items.size(); ++r) {
        Behaviour* b = list.items[r];
        if (!b) continue;
        b->m_listSlot[l] = static_cast<int>(w);
        list.items[w++] = b;
    }
    list.items.resize(w);
    list.holes = 0;
}

// Runs one hook over a list. Behaviours disabled by an earlier hook in the pass show up as null
// and are skipped; with startedOnly, so are those whose Start is still to come.
template <class Fn>
void SceneRuntime::Dispatch(int l, const char* hookName, bool startedOnly, Fn&& call) {
    RuntimeState& s = State();
    s.iterating[l]++;
    // Behaviours enabled during the pass are appended and wait for the next one.
    const std::size_t n = s.lists[l].items.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Read afresh through the list each time, because a hook may have enabled a behaviour and
        // made the vector reallocate.
        Behaviour* b = s.lists[l].items[i];
        if (!b || (startedOnly && !b->m_started)) continue;
        Guard(b, hookName, [&] { call(b); });
    }
    // Reached even when a hook threw, since Guard catches the exception; otherwise the list would
    // never be compacted again.
    s.iterating[l]--;
    if (s.iterating[l] == 0) CompactList(l);
}

// Counts holes too while a pass is running on the list.
std::size_t SceneRuntime::UpdateListSize() { return State().lists[LIST_UPDATE].items.size(); }

// --- behaviour passes ------------------------------------------------------------------------

void SceneRuntime::RunStarts() {
    RuntimeState& s = State();
    // Behaviours enabled by a Start also start in this pass; the bound guards against a chain
    // that never ends.
    for (int round = 0; round < 64 && !s.startQueue.empty(); ++round) {
        // Taking the queue into a local lets Start hooks push to startQueue without disturbing
        // this loop; what they add runs in the next round.
        std::vector<ObjectId> queue;
        queue.swap(s.startQueue);
        for (ObjectId id : queue) {
            auto* b = dynamic_cast<Behaviour*>(ObjectTable::Find(id));
            if (!b) continue;
            // Cleared before the checks below, so a behaviour that is disabled now can be queued
            // again by AddToLists when it is next enabled.
            b->m_startQueued = false;
            if (b->m_started) continue;
            if (!b->m_enableNotified) continue;  // disabled again before its Start: waits
            // Set before the hook, so a Start that throws is not repeated and the behaviour still
            // gets its updates.
            b->m_started = true;
            if (b->m_hookMask & HOOK_START) Guard(b, "Start", [&] { b->Start(); });
        }
    }
}

void SceneRuntime::RunFixedUpdate() {
    Dispatch(LIST_FIXED_UPDATE, "FixedUpdate", true, [](Behaviour* b) { b->FixedUpdate(); });
}

void SceneRuntime::RunUpdate() {
    Dispatch(LIST_UPDATE, "Update", true, [](Behaviour* b) { b->Update(); });
}

void SceneRuntime::RunLateUpdate() {
    Dispatch(LIST_LATE_UPDATE, "LateUpdate", true, [](Behaviour* b) { b->LateUpdate(); });
}

// Application notices reach every enabled behaviour, started or not.
void SceneRuntime::SendApplicationPause(bool paused) {
    Dispatch(LIST_PAUSE, "OnApplicationPause", false,
             [paused](Behaviour* b) { b->OnApplicationPause(paused); });
}

void SceneRuntime::SendApplicationQuit() {
    Dispatch(LIST_QUIT, "OnApplicationQuit", false, [](Behaviour* b) { b->OnApplicationQuit(); });
}

// --- activation ------------------------------------------------------------------------------

void SceneRuntime::SyncBehaviour(Behaviour* b, bool activeInHierarchy) {
    const ObjectId id = b->GetId();
    // Looks the id up first and reads b only if it was found, because a hook may have deleted the
    // behaviour.
    auto alive = [&] { return ObjectTable::Find(id) != nullptr && !b->m_destroying; };
    if (activeInHierarchy && !b->m_awakened) {
        // Set before the hook, so a nested sync, such as Awake switching its own object off and
        // on, does not call Awake again.
        b->m_awakened = true;
        Guard(b, "Awake", [&] { b->Awake(); });
        if (!alive()) return;
        // Awake may have switched the object off.
        activeInHierarchy = b->GetGameObject()->IsActiveInHierarchy();
    }
    const bool shouldBeEnabled = activeInHierarchy && b->m_enabled && b->m_awakened;
    // m_enableNotified holds the last state told to the behaviour, so OnEnable and OnDisable run
    // only on a change and repeated syncs do nothing.
    if (shouldBeEnabled && !b->m_enableNotified) {
        b->m_enableNotified = true;
        // Listed before OnEnable runs, so a hook that disables its own behaviour finds it in the
        // lists and takes the branch below in a nested call.
        AddToLists(b);
        Guard(b, "OnEnable", [&] { b->OnEnable(); });
    } else if (!shouldBeEnabled && b->m_enableNotified) {
        b->m_enableNotified = false;
        RemoveFromLists(b);
        Guard(b, "OnDisable", [&] { b->OnDisable(); });
        if (!alive()) return;
    }
    // Switching an object off stops its sequences; disabling a behaviour alone does not.
    if (!activeInHierarchy && b->m_awakened) SequenceScheduler::StopAllOwnedBy(b);
}

// Syncs the object's own behaviours before its children, so Awake and OnEnable run from parent to
// child.
void SceneRuntime::RefreshTree(GameObject* go, bool parentActive) {
    const ObjectId goId = go->GetId();
    const bool active = parentActive && go->m_activeSelf && !go->m_template;
    // Hooks may add, remove or destroy components and children: walk copies, check liveness.
    std::vector<ObjectId> components;
    components.reserve(go->m_components.size());
    for (const auto& c : go->m_components) components.push_back(c->GetId());
    for (ObjectId cid : components) {
        if (!ObjectTable::Find(goId)) return;
        auto* b = dynamic_cast<Behaviour*>(ObjectTable::Find(cid));
        if (!b || b->m_destroying) continue;
        // Recompute: an earlier hook may have changed this object's state.
        SyncBehaviour(b, go->IsActiveInHierarchy());
    }
    if (!ObjectTable::Find(goId)) return;
    std::vector<ObjectId> children;
    children.reserve(go->m_transform->m_children.size());
    for (Transform* t : go->m_transform->m_children) children.push_back(t->GetGameObject()->GetId());
    for (ObjectId chId : children) {
        auto* child = dynamic_cast<GameObject*>(ObjectTable::Find(chId));
        // A hook may have moved the child elsewhere; Transform::SetParent has then refreshed it in
        // its new place.
        if (!child || child->m_transform->m_parent != go->m_transform || child->m_destroying) continue;
        RefreshTree(child, go->IsActiveInHierarchy());
    }
    (void)active;
}

// Does nothing for null or for a template. An object without a parent is treated as having an
// active one, so its own flag decides.
void SceneRuntime::Refresh(GameObject* root) {
    if (!root || root->m_template) return;
    Transform* parent = root->m_transform->m_parent;
    RefreshTree(root, parent ? parent->GetGameObject()->IsActiveInHierarchy() : true);
}

void SceneRuntime::OnComponentAdded(GameObject* go, Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) SyncBehaviour(b, go->IsActiveInHierarchy());
}

void SceneRuntime::OnBehaviourEnabledChanged(Behaviour* b) {
    GameObject* go = b->GetGameObject();
    if (!go || go->m_template || b->m_destroying) return;
    SyncBehaviour(b, go->IsActiveInHierarchy());
}

// Changes flags only; no hooks run until something calls Refresh on the tree.
void SceneRuntime::MarkTemplate(GameObject* root, bool isTemplate) {
    root->m_template = isTemplate;
    for (Transform* t : root->m_transform->m_children) MarkTemplate(t->GetGameObject(), isTemplate);
}

void SceneRuntime::BringToLife(GameObject* root, Scene* scene, Transform* parent) {
    if (root->m_transform->m_parent) {
        auto& c = root->m_transform->m_parent->m_children;
        c.erase(std::find(c.begin(), c.end(), root->m_transform));
        root->m_transform->m_parent = nullptr;
    }
    // Must come before Refresh, which returns at once for a template root.
    MarkTemplate(root, false);
    if (parent) {
        root->m_transform->m_parent = parent;
        parent->m_children.push_back(root->m_transform);
    } else {
        // Without a scene the tree goes to the active one, which is created if there is none.
        AddRoot(scene ? scene : ActiveScene(), root);
    }
    Refresh(root);
}

// --- destruction -----------------------------------------------------------------------------

void SceneRuntime::Destroy(Object* object, bool immediate) {
    // Lets a destroy hook call Destroy on an object already going away without starting a second
    // teardown.
    if (!object || object->m_destroying) return;
    if (dynamic_cast<Transform*>(object)) {
        Log::Error(Str("cannot destroy the Transform of ",
                       static_cast<Transform*>(object)->GetGameObject()->GetPath(),
                       "; destroy the game object instead"));
        return;
    }
    if (!immediate) {
        // One queue entry per object is enough. An immediate Destroy still goes through while one
        // is pending; the queued id then finds nothing.
        if (object->m_destroyPending) return;
        object->m_destroyPending = true;
        State().deferredDestroys.push_back(object->GetId());
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(c);
    }
}

void SceneRuntime::CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* t : go->m_transform->m_children) CollectTree(t->GetGameObject(), out);
}

// Marks the whole tree before any hook runs, so a Destroy from a hook leaves these objects to this
// call. Hooks come next, then the tree is unlinked and deleted.
void SceneRuntime::DestroyGameObjectNow(GameObject* go) {
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    std::vector<ObjectId> behaviours;
    for (GameObject* o : tree) {
        o->m_destroying = true;
        for (const auto& c : o->m_components) {
            c->m_destroying = true;
            if (dynamic_cast<Behaviour*>(c.get())) behaviours.push_back(c->GetId());
        }
    }
    // OnDisable for everything that was enabled, then OnDestroy for everything that woke up.
    for (ObjectId id : behaviours) {
        auto* b = static_cast<Behaviour*>(ObjectTable::Find(id));
        if (b && b->m_enableNotified) {
            b->m_enableNotified = false;
            RemoveFromLists(b);
            Guard(b, "OnDisable", [&] { b->OnDisable(); });
        }
    }
    for (ObjectId id : behaviours) {
        auto* b = static_cast<Behaviour*>(ObjectTable::Find(id));
        if (!b) continue;
        SequenceScheduler::StopAllOwnedBy(b);
        RemoveFromLists(b);
        // A behaviour whose object was never active has not had Awake, so it gets no OnDestroy
        // either.
        if (b->m_awakened) Guard(b, "OnDestroy", [&] { b->OnDestroy(); });
        // The second stop catches sequences that OnDestroy itself started.
        SequenceScheduler::StopAllOwnedBy(b);
    }
    if (!ObjectTable::Find(go->GetId())) return;
    // Parent and scene hold plain pointers, so the object must leave their lists before it is
    // deleted.
    if (Transform* parent = go->m_transform->m_parent) {
        auto& c = parent->m_children;
        c.erase(std::remove(c.begin(), c.end(), go->m_transform), c.end());
        go->m_transform->m_parent = nullptr;
    } else {
        RemoveRoot(go);
    }
    delete go;
}

void SceneRuntime::DestroyComponentNow(Component* c) {
    GameObject* go = c->GetGameObject();
    c->m_destroying = true;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->m_enableNotified) {
            b->m_enableNotified = false;
            RemoveFromLists(b);
            Guard(b, "OnDisable", [&] { b->OnDisable(); });
        }
        SequenceScheduler::StopAllOwnedBy(b);
        RemoveFromLists(b);
        if (b->m_awakened) Guard(b, "OnDestroy", [&] { b->OnDestroy(); });
        SequenceScheduler::StopAllOwnedBy(b);
    }
    // The hooks above may have destroyed the game object, and its component list with it.
    if (!go || !ObjectTable::Find(go->GetId())) return;
    auto& list = go->m_components;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    // Erasing the entry releases the component, so c must not be used afterwards.
    if (it != list.end()) list.erase(it);
}

void SceneRuntime::ProcessDeferredDestroys() {
    RuntimeState& s = State();
    // Destroys requested by OnDestroy hooks are carried out in the same pass.
    for (int round = 0; round < 64 && !s.deferredDestroys.empty(); ++round) {
        std::vector<ObjectId> queue;
        queue.swap(s.deferredDestroys);
        for (ObjectId id : queue) {
            Object* o = ObjectTable::Find(id);
            // Already gone, for example a child whose parent stood earlier in the queue.
            if (!o) continue;
            o->m_destroyPending = false;
            Destroy(o, true);
        }
    }
}

// --- scenes ----------------------------------------------------------------------------------

Scene* SceneRuntime::CreateScene(const std::string& name) {
    // Names are not checked for duplicates; FindScene returns the earliest scene of a name. The
    // first scene created becomes active.
    RuntimeState& s = State();
    s.scenes.push_back(std::make_unique<Scene>(name, s.nextSceneHandle++));
    Scene* scene = s.scenes.back().get();
    if (!s.active) s.active = scene;
    return scene;
}

void SceneRuntime::DropScene(Scene* scene) {
    if (!scene) return;
    RuntimeState& s = State();
    // Roots in reverse order so that the first root goes last, like a stack unwinding.
    while (!scene->m_roots.empty()) {
        GameObject* root = scene->m_roots.back();
        DestroyGameObjectNow(root);
        // A destroy hook may have re-rooted it; make sure the loop moves on.
        if (!scene->m_roots.empty() && scene->m_roots.back() == root) scene->m_roots.pop_back();
    }
    // The persistent scene is only emptied; the Scene object stays for later use.
    if (scene == s.persistent.get()) return;
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == scene; });
    if (it != s.scenes.end()) {
        const bool wasActive = s.active == scene;
        s.scenes.erase(it);
        // Falls back to the oldest scene left: with A, B and C loaded and A active, dropping A
        // makes B active.
        if (wasActive) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
    }
}

Scene* SceneRuntime::ActiveScene() {
    RuntimeState& s = State();
    if (!s.active) s.active = CreateScene("Untitled");
    return s.active;
}

void SceneRuntime::SetActiveScene(Scene* scene) {
    // Null and the persistent scene are ignored, leaving the active scene as it was.
    if (scene && !scene->IsPersistent()) State().active = scene;
}

Scene* SceneRuntime::PersistentScene() {
    RuntimeState& s = State();
    if (!s.persistent) s.persistent = std::make_unique<Scene>(Scene::PERSISTENT_NAME, 0);
    return s.persistent.get();
}

const std::vector<std::unique_ptr<Scene>>& SceneRuntime::Scenes() { return State().scenes; }

Scene* SceneRuntime::FindScene(const std::string& name) {
    for (auto& s : State().scenes) {
        if (s->GetName() == name) return s.get();
    }
    // Checked after the ordinary scenes; asking for this name creates the persistent scene if
    // needed.
    if (name == Scene::PERSISTENT_NAME) return PersistentScene();
    return nullptr;
}

// A negative index or one past the last root appends: with three roots, 1 inserts before the
// second, while -1 and 3 append. It does not take the root out of an earlier list, so callers call
// RemoveRoot first.
void SceneRuntime::AddRoot(Scene* scene, GameObject* root, int index) {
    root->m_scene = scene;
    auto& roots = scene->m_roots;
    if (index < 0 || index >= static_cast<int>(roots.size())) {
        roots.push_back(root);
    } else {
        roots.insert(roots.begin() + index, root);
    }
}

void SceneRuntime::RemoveRoot(GameObject* root) {
    Scene* scene = root->m_scene;
    if (!scene) return;
    auto& roots = scene->m_roots;
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    root->m_scene = nullptr;
}

void SceneRuntime::MoveToScene(GameObject* root, Scene* scene) {
    // A child cannot change scene alone, so the whole tree it belongs to moves.
    if (root->m_transform->m_parent) root = root->m_transform->GetRoot()->GetGameObject();
    if (root->m_scene == scene) return;
    RemoveRoot(root);
    AddRoot(scene, root);
}

// Visits inactive objects too, the persistent scene last. fn must not add, remove or re-parent
// objects, because the loops walk the live lists.
void SceneRuntime::ForEachObject(const std::function<void(GameObject*)>& fn) {
    std::function<void(GameObject*)> walk = [&](GameObject* go) {
        fn(go);
        for (Transform* t : go->m_transform->m_children) walk(t->GetGameObject());
    };
    RuntimeState& s = State();
    for (auto& scene : s.scenes) {
        for (GameObject* root : scene->m_roots) walk(root);
    }
    if (s.persistent) {
        for (GameObject* root : s.persistent->m_roots) walk(root);
    }
}

void SceneRuntime::Shutdown() {
    RuntimeState& s = State();
    ProcessDeferredDestroys();
    while (!s.scenes.empty()) DropScene(s.scenes.back().get());
    if (s.persistent) DropScene(s.persistent.get());
    // Destroy hooks run by DropScene may have queued further destroys.
    ProcessDeferredDestroys();
    s.scenes.clear();
    s.persistent.reset();
    // nextSceneHandle is not reset, so scenes created after a shutdown get new handles.
    s.active = nullptr;
    for (auto& l : s.lists) {
        l.items.clear();
        l.holes = 0;
    }
    s.startQueue.clear();
    s.deferredDestroys.clear();
    SequenceScheduler::Clear();
}

}  // namespace gp
