/*
 * Answers lookups from one map keyed by object address, which SetPrimaryEntity fills during a
 * conversion; objects missing from it yield Entity::Null() and do not count as templates.
 */
#include "engine/ecs/ConversionContext.h"

#include "engine/scene/Component.h"

namespace gp {

Entity ConversionContext::GetPrimaryEntity(const GameObject* object) const {
    auto it = m_primary.find(object);
    return it == m_primary.end() ? Entity::Null() : it->second.primary;
}

Entity ConversionContext::GetPrimaryEntity(const Component* component) const {
    return component ? GetPrimaryEntity(component->GetGameObject()) : Entity::Null();
}

bool ConversionContext::IsTemplate(const GameObject* object) const {
    auto it = m_primary.find(object);
    return it != m_primary.end() && it->second.isTemplate;
}

// Recording an object a second time replaces its entity and template flag.
void ConversionContext::SetPrimaryEntity(const GameObject* object, Entity entity, bool isTemplate) {
    m_primary[object] = {entity, isTemplate};
}

}  // namespace gp
