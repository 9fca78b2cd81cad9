#pragma once
// What a conversion callback can ask about the conversion it takes part in: the store, and the
// entity made for any object of the conversion.
#include <unordered_map>

#include "engine/ecs/Entity.h"

namespace gp {

class Component;
class EntityStore;
class GameObject;

class ConversionContext {
public:
    explicit ConversionContext(EntityStore& store) : m_store(store) {}

    EntityStore& Store() const { return m_store; }

    // The entity made for the object (a template for declared objects); Entity::Null() when the
    // object is not part of this conversion.
    Entity GetPrimaryEntity(const GameObject* object) const;
    Entity GetPrimaryEntity(const Component* component) const;
    bool HasPrimaryEntity(const GameObject* object) const { return m_primary.count(object) != 0; }
    // Whether the object was converted into a template (it was declared as referenced).
    bool IsTemplate(const GameObject* object) const;

    // For the conversion itself.
    void SetPrimaryEntity(const GameObject* object, Entity entity, bool isTemplate);

private:
    struct Converted {
        Entity primary;
        bool isTemplate = false;
    };
    EntityStore& m_store;
    std::unordered_map<const GameObject*, Converted> m_primary;
};

}  // namespace gp
