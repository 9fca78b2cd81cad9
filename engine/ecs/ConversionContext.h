#pragma once
// What a conversion callback can ask about the conversion it takes part in: the store, the scene
// it converts for, and the entity made for any object of the conversion.
#include <cstdint>
#include <unordered_map>

#include "engine/ecs/Entity.h"

namespace gp {

class Component;
class EntityStore;
class GameObject;

class ConversionContext {
public:
    // `sceneSection` is the handle of the scene whose objects are converted: every entity made
    // carries it as its SceneSection and goes when that scene unloads (0: no scene, nothing tagged).
    explicit ConversionContext(EntityStore& store, std::int32_t sceneSection = 0)
        : m_store(store), m_section(sceneSection) {}

    EntityStore& Store() const { return m_store; }
    std::int32_t SceneSectionHandle() const { return m_section; }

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
    std::int32_t m_section = 0;
    std::unordered_map<const GameObject*, Converted> m_primary;
};

}  // namespace gp
