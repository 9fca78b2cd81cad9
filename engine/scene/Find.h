#pragma once
// Looking objects up across the loaded scenes, and marking objects to survive scene loads.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneRuntime.h"

namespace gp {

// The first component of type T on an active object of any loaded scene (scenes in load order,
// then the objects that survive scene loads; each depth first in child order).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    SceneRuntime::ForEachObject([&](GameObject* go) {
        if (found) return;
        if (!includeInactive && !go->IsActiveInHierarchy()) return;
        found = go->GetComponent<T>();
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    SceneRuntime::ForEachObject([&](GameObject* go) {
        if (!includeInactive && !go->IsActiveInHierarchy()) return;
        for (T* c : go->GetComponents<T>()) out.push_back(c);
    });
    return out;
}

// Moves the object's root into the persistent scene, which scene loads and unloads never touch.
void DontDestroyOnLoad(GameObject* go);
inline void DontDestroyOnLoad(Component* c) {
    if (c) DontDestroyOnLoad(c->GetGameObject());
}

}  // namespace gp
