#pragma once
// The two callbacks through which authoring behaviours take part in turning scene objects into
// entities (see ConversionSystem.h). A behaviour implements either or both next to Behaviour:
//
//   class ParticleSpawner : public gp::Behaviour, public gp::IDeclareReferencedObjects,
//                           public gp::IConvertToEntity { ... };
#include <vector>

#include "engine/ecs/Entity.h"

namespace gp {

class ConversionContext;
class EntityStore;
class GameObject;

// Called before any entity is made: objects appended here (prefab templates, usually) are
// converted as well, into entity templates that ordinary queries never match.
class IDeclareReferencedObjects {
public:
    virtual ~IDeclareReferencedObjects() = default;
    virtual void DeclareReferencedObjects(std::vector<GameObject*>& referencedObjects) = 0;
};

// Called once for the behaviour's object, after every object of the conversion (the declared ones
// included) has its primary entity and the engine's own parts (transform, render data, physics
// body) are on it.
class IConvertToEntity {
public:
    virtual ~IConvertToEntity() = default;
    virtual void Convert(Entity entity, EntityStore& store, ConversionContext& context) = 0;
};

}  // namespace gp
