/*
 * Builds game objects, takes them apart and tells the scene runtime about changes to live ones.
 * The constructor makes the Transform, and later components go through Attach, which hands live
 * ones to SceneRuntime so that their hooks can run. Templates take the same paths, but the runtime
 * is not told of them. Only a root knows its scene, so scene and path lookups climb the parent
 * links.
 */
#include "engine/scene/GameObject.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRuntime.h"

namespace gp {

// The Transform goes straight into the list rather than through Attach, so it is the first
// component and the runtime gets no call for it.
GameObject::GameObject(std::string name, bool isTemplate) : m_name(std::move(name)), m_template(isTemplate) {
    auto transform = std::make_unique<Transform>();
    transform->m_gameObject = this;
    m_transform = transform.get();
    m_components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children first, then the components in reverse order, the Transform last.
    while (!m_transform->m_children.empty()) {
        // Unlinking the child on both sides before the delete shortens the list on every pass, so
        // the loop ends. The child's own destructor then takes down its subtree the same way.
        Transform* child = m_transform->m_children.back();
        m_transform->m_children.pop_back();
        child->m_parent = nullptr;
        delete child->GetGameObject();
    }
    while (!m_components.empty()) m_components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    // A child takes after its parent, so building under a template gives more template objects and
    // no hook runs meanwhile.
    const bool isTemplate = parent && parent->GetGameObject()->IsTemplate();
    auto* go = new GameObject(std::move(name), isTemplate);
    if (parent) {
        go->m_transform->m_parent = parent;
        parent->m_children.push_back(go->m_transform);
    } else {
        SceneRuntime::AddRoot(SceneRuntime::ActiveScene(), go);
    }
    return go;
}

GameObject* GameObject::CreateTemplate(std::string name) { return new GameObject(std::move(name), true); }

bool GameObject::IsActiveInHierarchy() const {
    if (m_template) return false;
    for (const Transform* t = m_transform; t; t = t->GetParent()) {
        if (!t->GetGameObject()->m_activeSelf) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    // Stored before Refresh, so hooks that run from there already read the new value.
    m_activeSelf = active;
    if (!m_template) SceneRuntime::Refresh(this);
}

Scene* GameObject::GetScene() const {
    const Transform* t = m_transform;
    while (t->GetParent()) t = t->GetParent();
    return t->GetGameObject()->m_scene;
}

std::string GameObject::GetPath() const {
    std::string path = m_name;
    for (const Transform* t = m_transform->GetParent(); t; t = t->GetParent()) {
        path = t->GetGameObject()->m_name + "/" + path;
    }
    // "Gun" under "Ship" in scene "Level" gives "Level/Ship/Gun", and in a template
    // "(template)/Ship/Gun".
    if (Scene* scene = GetScene()) return scene->GetName() + "/" + path;
    return m_template ? "(template)/" + path : path;
}

Component* GameObject::Attach(std::unique_ptr<Component> component, std::type_index, std::uint32_t hookMask) {
    Component* raw = component.get();
    raw->m_gameObject = this;
    // Owner, hook mask and list entry must all be in place before OnComponentAdded, since Awake
    // may run inside that call and use them.
    if (auto* b = dynamic_cast<Behaviour*>(raw)) b->m_hookMask = hookMask;
    m_components.push_back(std::move(component));
    if (!m_template) SceneRuntime::OnComponentAdded(this, raw);
    return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.createComponent) {
        Log::Error(Str("cannot add ", type.fullName, " to ", GetPath(),
                       ": it is not a component type that can be made"));
        return nullptr;
    }
    if (type.type == std::type_index(typeid(Transform))) return m_transform;
    auto component = type.createComponent();
    if (!component) return nullptr;
    Component* raw = component.get();
    // The id is read before Attach because a hook may destroy the component; after that only the
    // id can tell whether raw still points at something.
    const ObjectId id = raw->GetId();
    Attach(std::move(component), type.type, type.hookMask);
    return ObjectTable::Find(id) ? raw : nullptr;
}

void GameObject::EnsureRegistered(std::type_index type, const char* mangledName,
                                  std::unique_ptr<Component> (*factory)(), std::uint32_t hookMask,
                                  bool isBehaviour) {
    if (TypeRegistry::Find(type)) return;
    auto info = std::make_unique<TypeInfo>();
    info->fullName = ReadableTypeName(mangledName);
    // A full name of "a.b.Spinner" gives the short name "Spinner"; a name without a dot serves as
    // both.
    auto dot = info->fullName.rfind('.');
    info->shortName = dot == std::string::npos ? info->fullName : info->fullName.substr(dot + 1);
    info->type = type;
    info->isObject = true;
    info->isComponent = true;
    info->isBehaviour = isBehaviour;
    info->hookMask = hookMask;
    info->createComponent = factory;
    TypeRegistry::Add(std::move(info));
}

}  // namespace gp
