#pragma once
// The glitter templates made when a scene is converted, in conversion order; the spawning system
// picks one at random for each batch. Templates belong to the scene that declared them: those of
// an unloaded scene are dropped when the next scene's templates are appended.
#include <vector>

#include "core/Utils/MonoSingleton.h"
#include "engine/ecs/Entity.h"

class EntityPrefabSingleton : public LMCore::Utils::MonoSingleton<EntityPrefabSingleton> {
public:
    std::vector<gp::Entity> Entities;

protected:
    void Init() override {}
};
