#pragma once
// The live side of the scene system: which objects are awake, the hook lists behind the frame's
// behaviour passes, activation and destruction, and the list of loaded scenes. Game code uses the
// GameObject, Behaviour and SceneManager APIs; this class is what they call.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace gp {

class Behaviour;
class Component;
class GameObject;
class Object;
class Scene;
class Transform;

class SceneRuntime {
public:
    // Behaviour passes of the frame.
    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    static void SendApplicationPause(bool paused);
    static void SendApplicationQuit();
    // Destroys that were deferred to the end of the frame.
    static void ProcessDeferredDestroys();

    static void Destroy(Object* object, bool immediate);

    // Activation after a change of active flags or parents: Awake / OnEnable or OnDisable for
    // the behaviours under `root` whose state differs from what their hierarchy says now.
    static void Refresh(GameObject* root);
    // Brings a template tree to life as a root of `scene` (or under `parent`), then wakes it.
    static void BringToLife(GameObject* root, Scene* scene, Transform* parent);
    // Marks a whole tree as template / not alive (loaders build trees this way).
    static void MarkTemplate(GameObject* root, bool isTemplate);

    // Scenes.
    static Scene* CreateScene(const std::string& name);
    static void DropScene(Scene* scene);  // destroys its objects at once
    static Scene* ActiveScene();          // where new root objects go (made on demand)
    static void SetActiveScene(Scene* scene);
    static Scene* PersistentScene();
    static const std::vector<std::unique_ptr<Scene>>& Scenes();
    static Scene* FindScene(const std::string& name);
    static void MoveToScene(GameObject* root, Scene* scene);
    static void AddRoot(Scene* scene, GameObject* root, int index = -1);
    static void RemoveRoot(GameObject* root);

    // Calls fn for every live object of every loaded scene, depth first in child order.
    static void ForEachObject(const std::function<void(GameObject*)>& fn);

    // Calls a hook with the engine's failure rule: an exception is logged with the object path.
    static void CallHook(Behaviour* b, const char* hookName, const std::function<void()>& hook);
    template <class Fn>
    static void Guard(Behaviour* b, const char* hookName, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& ex) {
            ReportHookException(b, hookName, ex.what());
        } catch (...) {
            ReportHookException(b, hookName, "unknown exception");
        }
    }
    static void ReportHookException(const Component* c, const char* hookName, const char* what);

    // Destroys every object and scene and forgets all state (engine shutdown, tests).
    static void Shutdown();

    // Internal, for GameObject / Behaviour.
    static void OnComponentAdded(GameObject* go, Component* c);
    static void OnBehaviourEnabledChanged(Behaviour* b);
    static std::size_t UpdateListSize();

private:
    static void SyncBehaviour(Behaviour* b, bool activeInHierarchy);
    static void RefreshTree(GameObject* go, bool parentActive);
    static void AddToLists(Behaviour* b);
    static void RemoveFromLists(Behaviour* b);
    static void CompactList(int list);
    template <class Fn>
    static void Dispatch(int list, const char* hookName, bool startedOnly, Fn&& call);
    static void DestroyGameObjectNow(GameObject* go);
    static void DestroyComponentNow(Component* c);
    static void CollectTree(GameObject* go, std::vector<GameObject*>& out);
};

}  // namespace gp
