/*
 * Answers for a component through the game object it belongs to; without one, the transform is
 * null, the name empty and the path starts with "(detached)".
 */
#include "engine/scene/Component.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace gp {

Transform* Component::GetTransform() const { return m_gameObject ? m_gameObject->GetTransform() : nullptr; }

const std::string& Component::GetName() const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::string none;
    return m_gameObject ? m_gameObject->GetName() : none;
}

std::string Component::GetTypeName() const {
    const TypeInfo* info = TypeRegistry::Of(*this);
    return info ? info->fullName : ReadableTypeName(typeid(*this).name());
}

std::string Component::GetPath() const {
    return (m_gameObject ? m_gameObject->GetPath() : std::string("(detached)")) + " (" + GetTypeName() + ")";
}

}  // namespace gp
