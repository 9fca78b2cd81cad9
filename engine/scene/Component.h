#pragma once
// A part of a game object. Every game object has a Transform as its first component; behaviours
// (Behaviour) add hooks and an enabled flag.
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace gp {

class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject* GetGameObject() const { return m_gameObject; }
    Transform* GetTransform() const;
    // A component is named after its game object.
    const std::string& GetName() const override;
    // "Scene/Root/Child (Type)" for log lines.
    std::string GetPath() const;
    // The registered name of this component's type ("LMCore.Bootstrap").
    std::string GetTypeName() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

private:
    friend class GameObject;
    friend class SceneRuntime;
    GameObject* m_gameObject = nullptr;
};

}  // namespace gp
