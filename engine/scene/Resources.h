#pragma once
// Prefabs by resource path ("Prefabs/Screens/GameScreen" is assets/resources/Prefabs/Screens/
// GameScreen.prefab.json) and instantiation. Load gives the template tree, cached and never alive;
// Instantiate makes a live deep copy in which references inside the copied tree point into the
// copy and references to anything outside stay as they were.
#include <string>

#include "engine/base/Math.h"
#include "engine/reflect/ValueType.h"
#include "engine/scene/GameObject.h"

namespace gp {

class Resources {
public:
    // Prefabs whose files place copies of other prefabs load those first; a chain of such loads
    // is at most this long, and a prefab that is already being loaded (a cycle) is refused.
    static constexpr int MAX_NESTING = 16;

    // The template root, or nullptr (one error logged) when the resource is missing or broken.
    static GameObject* Load(const std::string& path);
    // Load without the log line: the reason is in *error.
    static GameObject* TryLoad(const std::string& path, std::string* error);
    static bool Exists(const std::string& path);

    // A live copy of `original` (a template or a live object). Under `parent` the copy keeps the
    // original's local pose, or with worldPositionStays its world pose. Awake runs on the copy's
    // active objects before this returns.
    static GameObject* Instantiate(GameObject* original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    static GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                                   Transform* parent = nullptr);
    // Copies the component's whole object and returns the matching component of the copy.
    template <class T>
    static T* Instantiate(T* original, Transform* parent = nullptr, bool worldPositionStays = false) {
        if (!original) return nullptr;
        Component* c = InstantiateComponent(original, parent, worldPositionStays);
        return dynamic_cast<T*>(c);
    }

    // A template copy of a tree (not alive); loaders use it for prefab instances in files.
    static GameObject* CopyAsTemplate(GameObject* original);

    // Forgets every cached template (engine shutdown, tests).
    static void UnloadAll();

private:
    static Component* InstantiateComponent(Component* original, Transform* parent, bool wps);
    static GameObject* InstantiateWith(GameObject* original, Transform* parent, bool wps, CopyContext& ctx);
};

}  // namespace gp
