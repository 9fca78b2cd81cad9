#pragma once
// The glitter templates made when a scene is converted, in conversion order. Entries are appended
// and never removed; the spawning system picks one at random for each batch.
#include <vector>

#include "core/Utils/MonoSingleton.h"
#include "engine/ecs/Entity.h"

class EntityPrefabSingleton : public LMCore::Utils::MonoSingleton<EntityPrefabSingleton> {
public:
    std::vector<gp::Entity> Entities;

protected:
    void Init() override {}
};
