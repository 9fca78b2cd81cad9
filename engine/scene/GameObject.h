#pragma once
// A game object: a name, a tag, a render layer, an active flag and a list of components, the first
// of which is always its Transform. Game objects are created with GameObject::Create (or come from
// scene and prefab files) and owned by the scene system; they go with Object::Destroy.
//
// Template objects (from Resources::Load, or being built by a loader) are not alive: no hook runs
// on them, no query finds them, and they belong to no scene. Instantiate makes live copies.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace gp {

class Scene;
struct TypeInfo;

class GameObject final : public Object {
public:
    // A new live, active root object in the active scene (or under `parent`, as its last child).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // A template root that is not alive and belongs to no scene (loaders and copies fill these).
    static GameObject* CreateTemplate(std::string name);
    ~GameObject() override;

    const std::string& GetName() const override { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& GetTag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int GetLayer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    Transform* GetTransform() const { return m_transform; }

    bool IsActiveSelf() const { return m_activeSelf; }
    bool IsActiveInHierarchy() const;
    // Switching on runs Awake (first time) and OnEnable of the behaviours that become active, at
    // once; switching off runs their OnDisable.
    void SetActive(bool active);

    bool IsTemplate() const { return m_template; }
    // The scene this object's root belongs to; nullptr for templates.
    Scene* GetScene() const;
    // "Scene/Root/Child" for log lines.
    std::string GetPath() const;

    template <class T>
    T* AddComponent();
    // By registered type (loaders, copies). Returns nullptr for unknown or abstract types.
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

private:
    friend class SceneRuntime;
    friend class Transform;
    GameObject(std::string name, bool isTemplate);
    Component* Attach(std::unique_ptr<Component> component, std::type_index type, std::uint32_t hookMask);
    // Registers T with the type registry on first use so copies can make it again.
    static void EnsureRegistered(std::type_index type, const char* mangledName,
                                 std::unique_ptr<Component> (*factory)(), std::uint32_t hookMask,
                                 bool isBehaviour);

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_template = false;
    Scene* m_scene = nullptr;  // set on roots only
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
};

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    static_assert(!std::is_same_v<T, Transform>, "every game object already has a Transform");
    std::uint32_t mask = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) mask = HookMaskOf<T>();
    EnsureRegistered(
        typeid(T), typeid(T).name(),
        +[]() -> std::unique_ptr<Component> {
            if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
                return nullptr;
            } else {
                return std::make_unique<T>();
            }
        },
        mask, std::is_base_of_v<Behaviour, T>);
    auto component = std::make_unique<T>();
    T* raw = component.get();
    Attach(std::move(component), typeid(T), mask);
    // Attach may have run Awake, which may have destroyed the object again.
    return ObjectTable::Find(raw->GetId()) ? raw : nullptr;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : m_components) {
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components) {
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = m_transform; t; t = t->GetParent()) {
        GameObject* go = t->GetGameObject();
        if (!includeInactive && !go->IsActiveInHierarchy()) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !IsActiveInHierarchy()) return nullptr;
    if (T* c = GetComponent<T>()) return c;
    for (Transform* child : m_transform->Children()) {
        if (T* c = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !IsActiveInHierarchy()) return out;
    for (T* c : GetComponents<T>()) out.push_back(c);
    for (Transform* child : m_transform->Children()) {
        for (T* c : child->GetGameObject()->GetComponentsInChildren<T>(includeInactive)) {
            out.push_back(c);
        }
    }
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return m_gameObject->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace gp
