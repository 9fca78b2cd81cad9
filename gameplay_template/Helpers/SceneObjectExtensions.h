#pragma once
// Look-ups on scene objects that the engine's own do not offer.
#include "engine/scene/GameObject.h"

namespace LMCore::Extensions {

class SceneObjectExtensions {
public:
    // The object's own T, else the first T among its parents (inactive ones included); null when
    // there is none.
    template <class T>
    static T* GetComponentInSelfOrFirstParent(const gp::GameObject* go) {
        for (const gp::Transform* t = go ? go->GetTransform() : nullptr; t; t = t->GetParent()) {
            if (T* c = t->GetGameObject()->GetComponent<T>()) return c;
        }
        return nullptr;
    }
};

}  // namespace LMCore::Extensions
